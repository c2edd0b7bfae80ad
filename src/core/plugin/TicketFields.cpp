#include "core/plugin/TicketFields.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace core::plugin {

namespace {

// Return flag in the route code: the simulator always runs a route outbound.
constexpr int kOutbound = 0;

struct Value {
    std::optional<qint64> number;  // numeric placeholders
    QString text;                  // the others
    bool known = true;             // false: a date part of a date that cannot be read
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
        if (!d)
            return {std::nullopt, {}, false};
        return {field == Field::Year ? d->year : field == Field::Month ? d->month : d->day, {}};
    }
    case Field::Time:
        return {std::nullopt, f.time};
    case Field::RouteNo:
        return {f.routeNo, {}};
    case Field::RouteCode:
        return {plugin.info.BarcodeRouteMode == 1 ? qint64(f.routeNo) : qint64(f.routeNo) * 10 + kOutbound, {}};
    case Field::Company:
        return {std::nullopt, companyName(plugin, f.company)};
    }
    return {};
}

QString zeroFilled(qint64 n, int width)
{
    const QString digits = QString::number(n < 0 ? -n : n);
    const QString filled = digits.size() < width ? QString(width - digits.size(), u'0') + digits : digits;
    return n < 0 ? u'-' + filled : filled;
}

}  // namespace

std::optional<TicketDate> readTicketDate(QStringView text)
{
    QDate date = QDate::fromString(text.toString(), u"MM-dd-yyyy"_s);
    if (!date.isValid())
        date = QDate::fromString(text.toString(), u"yyyy/MM/dd"_s);
    if (!date.isValid())
        return std::nullopt;
    return TicketDate{date.year(), date.month(), date.day()};
}

QString companyName(const TicketPlugin &plugin, int index)
{
    if (index >= 0 && index < plugin.companies.size())
        return plugin.companies[index];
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
                                     const TicketPlugin &plugin)
{
    const PlgInfo &info = plugin.info;
    QString out;
    for (const TemplatePart &part : barcode.data) {
        if (!part.field) {
            out += part.literal;
            continue;
        }
        const Field field = *part.field;
        if ((field == Field::RouteNo || field == Field::RouteCode) &&
            (fields.routeNo < 1 || fields.routeNo > info.MaxRouteNo))
            return std::nullopt;
        if (field == Field::StopNo && (fields.stop < info.StopRangeFrom || fields.stop > info.StopRangeTo))
            return std::nullopt;
        const Value v = valueOf(field, fields, plugin);
        if (!v.known)
            return std::nullopt;
        if (!v.number) {
            out += v.text;
            continue;
        }
        if (*v.number < 0)
            return std::nullopt;
        const QString digits = zeroFilled(*v.number, part.width);
        if (part.width > 0 && digits.size() > part.width)
            return std::nullopt;
        out += digits;
    }
    if (barcode.symbology == Symbology::Code128)
        for (QChar c : out)
            if (c.unicode() < 32 || c.unicode() >= 127)
                return std::nullopt;
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

}  // namespace core::plugin
