// The ticket preview as a route uses it: a plug-in and a fare file from one input (a 16-bit length,
// that many bytes of plug-in, then the fare file). When both are accepted, tickets are drawn for the
// first stops and the last one kept, with the names the file holds, whatever their length.
#include "core/plugin/TicketFields.h"
#include "core/plugin/TicketPlugin.h"
#include "core/route/FareFile.h"
#include "core/route/StopTable.h"
#include "platform/TicketPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace plg = core::plugin;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.size() < 2)
        return 0;
    const qsizetype pluginSize =
        std::min<qsizetype>(qFromLittleEndian<std::uint16_t>(data), input.size() - 2);
    const plg::ParseResult parsed = plg::parseTicketPlugin(input.sliced(2, pluginSize));
    if (!parsed.ok())
        return 0;
    const QByteArrayView fare = input.sliced(2 + pluginSize);
    const auto count = core::readStopCount(fare);
    if (!count || *count <= 0)
        return 0;
    const core::FareRecords read = core::readStopRecords(fare, std::min<int>(*count, core::StopTable::kRows));
    if (!read.ok())
        return 0;

    const plg::TicketPlugin &plugin = *parsed.plugin;
    QImage picture(plugin.info.PrevWidth, plugin.info.PrevHeight, QImage::Format_RGB32);
    if (picture.isNull())
        std::abort(); // an accepted plug-in always has a size that can be drawn
    const int rows = int(read.records.size());
    for (int row : {1, 2, 3, rows}) {
        if (row < 1 || row > rows)
            continue;
        const core::StopRecord &stop = read.records[std::size_t(row - 1)];
        const plg::TicketFields fields{stop.Name,
                                       QStringLiteral("01-05-2026"),
                                       QStringLiteral("09:30:00"),
                                       std::int32_t(stop.Column[1]),
                                       stop.Column[0],
                                       std::int16_t(row),
                                       std::int16_t(row % 3 - 1)};
        picture.fill(Qt::white);
        QPainter painter(&picture);
        platform::drawTicket(painter, plugin, fields);
    }
    return 0;
}
