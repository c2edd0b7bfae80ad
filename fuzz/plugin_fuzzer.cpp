// Feeds arbitrary bytes to the ticket plug-in parser as SetPlgin does; an accepted plug-in has its
// property list built and every item filled for a few tickets, ordinary and extreme.
#include "core/plugin/PlgInfoLines.h"
#include "core/plugin/TicketFields.h"
#include "core/plugin/TicketPlugin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace plg = core::plugin;

namespace {

const plg::TicketFields kTickets[] = {
    {QStringLiteral("駅前"), QStringLiteral("01-05-2026"), QStringLiteral("09:30:00"), 12, 3, 2, 0},
    {QString(), QStringLiteral("2026/12/31"), QStringLiteral("23:59:59"), 999, 999, 300, 2},
    {QStringLiteral("x"), QStringLiteral("garbage"), QString(), 0, -1, 0, -1},
    {QString(300, u'停'), QString(), QString(), std::numeric_limits<std::int32_t>::max(),
     std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), 99},
    {QString(), QStringLiteral("02-30-2026"), QString(), -5, 32767, -32768,
     std::numeric_limits<std::int16_t>::min()},
};

// What the painter hands to the bar-code writer must be what the symbology can carry.
bool carries(plg::Symbology symbology, const QString &content)
{
    if (content.isEmpty())
        return false;
    for (QChar c : content) {
        const char16_t u = c.unicode();
        switch (symbology) {
        case plg::Symbology::ITF:
            if (u < u'0' || u > u'9')
                return false;
            break;
        case plg::Symbology::Codabar:
            if (!QStringView(u"0123456789-$:/.+").contains(c))
                return false;
            break;
        case plg::Symbology::Code128:
            if (u < 32 || u >= 127)
                return false;
            break;
        case plg::Symbology::QRCode:
            break;
        }
    }
    if (symbology == plg::Symbology::ITF && content.size() % 2 != 0)
        return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The widest contents measured for the fit must be ones the symbology can carry; the measure
    // stands in for the bar-code writer, one module per character.
    const plg::BarcodeMeasure measure = [](plg::Symbology symbology, const QString &content) {
        if (!carries(symbology, content))
            std::abort();
        return std::optional<QSize>(QSize(int(content.size()), 1));
    };
    const plg::ParseResult measured = plg::parseTicketPlugin(bytes, measure);
    const plg::ParseResult parsed = plg::parseTicketPlugin(bytes);
    if (measured.ok() && !parsed.ok())
        std::abort(); // measuring only ever refuses more
    if (!parsed.ok()) {
        if (parsed.error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const plg::TicketPlugin &plugin = *parsed.plugin;
    const QStringList lines = plg::plgInfoLines(plugin.info);
    if (lines.size() != (plugin.info.CanBarcode == 1 ? 10 : 6))
        std::abort();
    for (const plg::TicketFields &fields : kTickets) {
        for (const plg::TicketItem &item : plugin.items) {
            if (const auto *text = std::get_if<plg::TextItem>(&item))
                (void)plg::expandText(text->text, fields, plugin);
            if (const auto *barcode = std::get_if<plg::BarcodeItem>(&item))
                if (const auto content = plg::expandBarcode(*barcode, fields, plugin))
                    if (!carries(barcode->symbology, *content))
                        std::abort();
        }
        (void)plg::companyName(plugin, fields.company);
    }
    return 0;
}
