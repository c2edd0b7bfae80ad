#include "core/plugin/TicketFields.h"

#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;

namespace core::plugin {

namespace {

// Return flag in the route code: the simulator always runs a route outbound.
constexpr int kOutbound = 0;

// When number is set it is what gets printed and text stays empty, so the expanders test number
// first.
struct Value {
    std::optional<qint64> number; // numeric placeholders
    QString text;                 // the others
    bool known = true;            // false: a date part of a date that cannot be read
};

Value valueOf(Field field, const TicketFields &f, const TicketPlugin &plugin)
{
    const auto date = [&] { return readTicketDate(f.date); };
    switch (field) {
    case Field::TicketNo:
        return {f.ticketNo, {}};
    case Field::StopName:
        return {std::nullopt, f.stopName};
    case Field::StopNo:
        return {f.stop, {}};
    case Field::Date:
        return {std::nullopt, f.date};
    case Field::Year:
    case Field::Month:
    case Field::Day: {
        const auto d = date();
        // With neither number nor text, a text item prints nothing for the part, while known =
        // false makes expandBarcode leave the code out.
        if (!d)
            return {std::nullopt, {}, false};
        return {field == Field::Year ? d->year : field == Field::Month ? d->month : d->day, {}};
    }
    case Field::Time:
        return {std::nullopt, f.time};
    case Field::RouteNo:
        return {f.routeNo, {}};
    case Field::RouteCode:
        // Route 12 gives 12 by serial number and 12 * 10 + 0 = 120 otherwise; filled to the width
        // of 4 these print as 0012 and 0120. The product is formed in 64 bits, so a large 32-bit
        // route cannot overflow.
        return {plugin.info.BarcodeRouteMode == 1 ? qint64(f.routeNo) : qint64(f.routeNo) * 10 + kOutbound,
                {}};
    case Field::Company:
        return {std::nullopt, companyName(plugin, f.company)};
    }
    return {};
}

// The sign is not counted in the width: −5 at width 3 gives "-005".
QString zeroFilled(qint64 n, int width)
{
    const QString digits = QString::number(n < 0 ? -n : n);
    const QString filled = digits.size() < width ? QString(width - digits.size(), u'0') + digits : digits;
    return n < 0 ? u'-' + filled : filled;
}

int digitCount(qint64 n)
{
    return int(QString::number(n).size());
}

// Every text a field can take in a bar code, as far as its length and kind of characters go.
QStringList alternativesOf(const TemplatePart &part, const TicketPlugin &plugin)
{
    const PlgInfo &info = plugin.info;
    if (!part.field)
        return {part.literal};
    int fewest = 1, most = 1;
    switch (*part.field) {
    case Field::TicketNo:
        most = digitCount(std::numeric_limits<std::int16_t>::max());
        break;
    case Field::StopNo:
        fewest = digitCount(info.StopRangeFrom);
        most = digitCount(info.StopRangeTo);
        break;
    case Field::RouteNo:
        most = digitCount(info.MaxRouteNo);
        break;
    case Field::RouteCode:
    case Field::Year:
        fewest = most = 4;
        break;
    case Field::Month:
    case Field::Day:
        most = 2;
        break;
    case Field::Date:
        return {u"12-31-2026"_s, u"2026/12/31"_s};
    case Field::Time:
        return {u"23:59:59"_s};
    case Field::StopName:
        return {QString(kDesignStopNameLength, u'停')};
    case Field::Company: {
        QString longest;
        // Length is compared in UTF-8 bytes, so a short Japanese name can outweigh a longer Latin
        // one: three kana take nine bytes.
        for (const QString &name : plugin.companies)
            if (name.toUtf8().size() > longest.toUtf8().size())
                longest = name;
        return {longest};
    }
    }
    // A number longer than its width leaves the code out, a shorter one is filled to it.
    if (part.width > 0)
        fewest = most = part.width;
    QStringList out;
    // One run of nines per digit count, shortest first: a stop range of 1 to 150 gives "9", "99"
    // and "999". widestBarcodeContents relies on the longest being last.
    for (int n = fewest; n <= most; ++n)
        out << QString(n, u'9');
    return out;
}

} // namespace

std::vector<QString> widestBarcodeContents(const BarcodeItem &barcode, const TicketPlugin &plugin)
{
    // Past this many mixes only each field's longest form is tried: no real template gets there.
    constexpr std::size_t kMaxMixes = 256;
    std::vector<QString> contents{QString()};
    // Each part multiplies the list: two route numbers without a width and a MaxRouteNo of 999
    // give 3 * 3 = 9 contents. The list starts with one empty text, since starting with none would
    // leave every product empty.
    for (const TemplatePart &part : barcode.data) {
        QStringList alternatives = alternativesOf(part, plugin);
        if (contents.size() * std::size_t(alternatives.size()) > kMaxMixes)
            alternatives = {alternatives.last()};
        std::vector<QString> next;
        for (const QString &prefix : contents)
            for (const QString &alternative : alternatives)
                next.push_back(prefix + alternative);
        contents = std::move(next);
    }
    return contents;
}

QString companyName(const TicketPlugin &plugin, int index)
{
    if (index >= 0 && index < plugin.companies.size())
        return plugin.companies[index];
    // value() gives an empty text for an empty list, where indexing would be out of range.
    return plugin.companies.value(0);
}

QString expandText(const TicketTemplate &text, const TicketFields &fields, const TicketPlugin &plugin)
{
    QString out;
    for (const TemplatePart &part : text) {
        if (!part.field) {
            out += part.literal;
            continue;
        }
        const Value v = valueOf(*part.field, fields, plugin);
        out += v.number ? zeroFilled(*v.number, part.width) : v.text;
    }
    return out;
}

std::optional<QString> expandBarcode(const BarcodeItem &barcode, const TicketFields &fields,
                                     const TicketPlugin &plugin, QString *why)
{
    const auto leftOut = [why](const QString &reason) -> std::optional<QString> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const PlgInfo &info = plugin.info;
    QString out;
    for (const TemplatePart &part : barcode.data) {
        if (!part.field) {
            out += part.literal;
            continue;
        }
        const Field field = *part.field;
        // The limits are checked on the ticket's own route number, before the return flag is
        // appended to it.
        if ((field == Field::RouteNo || field == Field::RouteCode) &&
            (fields.routeNo < 1 || fields.routeNo > info.MaxRouteNo))
            return leftOut(u"route "_s + QString::number(fields.routeNo) + u" is outside 1 … "_s +
                           QString::number(info.MaxRouteNo));
        if (field == Field::StopNo && (fields.stop < info.StopRangeFrom || fields.stop > info.StopRangeTo))
            return leftOut(u"stop "_s + QString::number(fields.stop) + u" is outside "_s +
                           QString::number(info.StopRangeFrom) + u" … "_s +
                           QString::number(info.StopRangeTo));
        const Value v = valueOf(field, fields, plugin);
        if (!v.known)
            return leftOut(u"the date \""_s + fields.date + u"\" cannot be read"_s);
        if (!v.number) {
            out += v.text;
            continue;
        }
        if (*v.number < 0)
            return leftOut(u"a number is negative ("_s + QString::number(*v.number) + u')');
        const QString digits = zeroFilled(*v.number, part.width);
        // zeroFilled never cuts, so 1234 at width 3 is still four digits here and is refused
        // instead of encoding a different number.
        if (part.width > 0 && digits.size() > part.width)
            return leftOut(digits + u" is longer than its "_s + QString::number(part.width) + u" digits"_s);
        out += digits;
    }
    // Checked on the finished text, because the date and time come from the caller as they are.
    if (barcode.symbology == Symbology::Code128)
        for (QChar c : out)
            if (c.unicode() < 32 || c.unicode() >= 127)
                return leftOut(u"Code128 cannot carry \""_s + out + u'"');
    if (out.isEmpty())
        return leftOut(u"its value is empty"_s);
    return out;
}

} // namespace core::plugin
