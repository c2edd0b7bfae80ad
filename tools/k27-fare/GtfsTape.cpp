#include "k27-fare/GtfsTape.h"

#include "core/text/Cp932.h"

namespace fare_tool::gtfs {

namespace {

// The chime before each next-stop announcement (sound flag 1); the opening line plays none.
constexpr std::int16_t kStopSound = 1;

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
    return text;
}

QString nextStop(const QString &stop)
{
    return QStringLiteral("次は、%1です。").arg(stop);
}

QString terminus(const QString &stop)
{
    return QStringLiteral("次は、終点、%1です。").arg(stop);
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
    tape.push_back({opening(words), 0, 0});
    for (size_t k = 1; k < words.stops.size(); ++k) {
        const bool last = k + 1 == words.stops.size();
        tape.push_back({last ? terminus(words.stops[k]) : nextStop(words.stops[k]), 1, kStopSound});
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
