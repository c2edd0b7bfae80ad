/*
 * Builds the JSON text by appending to one string, with names passed through jsonString and
 * numbers written as they are.
 */
#include "k27-fare/FareJson.h"

#include "k27-fare/Terminal.h"

namespace fare_tool {
namespace {

QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (isControl(c.unicode())) // DEL and C1 too: the text may be shown on a terminal
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

} // namespace

QByteArray formatFareJson(int count, std::span<const core::StopRecord> records)
{
    QString out = QStringLiteral("{\"count\": %1, \"stops\": [").arg(count);
    for (size_t r = 0; r < records.size(); ++r) {
        const core::StopRecord &record = records[r];
        if (r > 0)
            out += QStringLiteral(", ");
        // arg applies to the last literal alone, so a %1 inside a stop name stays text and is not
        // replaced by the ticket.
        out += QStringLiteral("{\"name\": ") + jsonString(record.Name) +
               QStringLiteral(", \"ticket\": %1, \"columns\": [").arg(record.Column[0]);
        for (size_t c = 1; c < record.Column.size(); ++c) {
            if (c > 1)
                out += QStringLiteral(", ");
            out += QString::number(record.Column[c]);
        }
        out += QStringLiteral("]}");
    }
    out += QStringLiteral("]}\n");
    return out.toUtf8();
}

} // namespace fare_tool
