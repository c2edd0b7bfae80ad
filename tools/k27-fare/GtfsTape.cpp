#include "k27-fare/GtfsTape.h"

#include "core/text/Cp932.h"

namespace fare_tool::gtfs {

namespace {

// The chime (sound flag 1) before every announcement.
constexpr std::int16_t kChime = 1;

// A route known by its number is announced as "12系統".
QString routeWords(const QString &route)
{
    for (QChar c : route) {
        if (!c.isDigit())
            return route;
    }
    return route.isEmpty() ? route : route + QStringLiteral("系統");
}

QString opening(const TapeWords &w)
{
    const QString route = routeWords(w.route);
    QString text;
    if (!w.agency.isEmpty())
        text += QStringLiteral("%1をご利用いただきまして、ありがとうございます。").arg(w.agency);
    text += route.isEmpty() ? QStringLiteral("このバスは、%1ゆきです。").arg(w.headsign)
                            : QStringLiteral("このバスは、%1、%2ゆきです。").arg(route, w.headsign);
    return text + QStringLiteral("ご乗車の方は、整理券をお取りください。");
}

QString nextStop(const QString &stop)
{
    return QStringLiteral("次は、%1です。お降りの方は、お近くのボタンでお知らせください。").arg(stop);
}

QString terminus(const QString &stop)
{
    return QStringLiteral("次は、終点、%1です。お忘れ物のないよう、ご注意ください。").arg(stop);
}

// The tape reader ends a quoted item at the next quote or line end, so neither may stay inside.
QString tapeSafe(QString text)
{
    text.replace(u'"', u'\u201D');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

std::vector<core::TapeEntry> makeTape(const TapeWords &words)
{
    std::vector<core::TapeEntry> tape;
    tape.push_back({opening(words), 0, kChime});
    for (size_t k = 1; k < words.stops.size(); ++k) {
        const bool last = k + 1 == words.stops.size();
        tape.push_back({last ? terminus(words.stops[k]) : nextStop(words.stops[k]), 1, kChime});
    }
    return tape;
}

QByteArray formatTapeFile(std::span<const core::TapeEntry> entries)
{
    QByteArray out;
    for (const core::TapeEntry &e : entries) {
        out += '"' + core::text::encodeCp932(tapeSafe(e.Text)) + "\"," + QByteArray::number(e.StepFlag) +
               ',' + QByteArray::number(e.SoundFlag) + "\r\n";
    }
    return out;
}

} // namespace fare_tool::gtfs
