#include "core/route/FareFile.h"

#include "core/text/Cp932.h"

#include <QtEndian>

namespace core {
namespace {

std::int16_t int16At(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<std::int16_t>(bytes.data() + offset);
}

void appendInt16(QByteArray &out, std::int16_t value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    out.append(buffer, 2);
}

// Walks the records without decoding them; returns the offset after `count` records or −(record
// number) of the first record cut short.
qsizetype endOfRecords(QByteArrayView bytes, int count)
{
    qsizetype offset = 2;
    for (int r = 1; r <= count; ++r) {
        if (bytes.size() - offset < 2)
            return -r;
        const qsizetype nameLength = std::uint16_t(int16At(bytes, offset));
        if (bytes.size() - offset < kRecordFixedBytes + nameLength)
            return -r;
        offset += kRecordFixedBytes + nameLength;
    }
    return offset;
}

}  // namespace

std::optional<std::int16_t> readStopCount(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    return int16At(bytes, 0);
}

FareRecords readStopRecords(QByteArrayView bytes, int count)
{
    FareRecords result;
    if (count <= 0)
        return result;
    const qsizetype end = endOfRecords(bytes, count);
    if (end < 0) {
        result.error = QStringLiteral("運賃データが壊れています（%1件目の停留所データが途中で終わっています）。")
                           .arg(-end);
        return result;
    }
    result.records.resize(size_t(count));
    qsizetype offset = 2;
    for (StopRecord &record : result.records) {
        const qsizetype nameLength = std::uint16_t(int16At(bytes, offset));
        record.Name = text::decodeCp932(bytes.sliced(offset + 2, nameLength));
        offset += 2 + nameLength;
        for (std::int16_t &column : record.Column) {
            column = int16At(bytes, offset);
            offset += 2;
        }
    }
    return result;
}

QByteArray writeFareFile(std::span<const StopRecord> records)
{
    QByteArray out;
    appendInt16(out, std::int16_t(records.size()));
    for (const StopRecord &record : records) {
        const QByteArray name = text::encodeCp932(record.Name);
        appendInt16(out, std::int16_t(name.size()));
        out.append(name);
        for (std::int16_t column : record.Column)
            appendInt16(out, column);
    }
    return out;
}

qsizetype trailingBytes(QByteArrayView bytes, int count)
{
    const qsizetype end = endOfRecords(bytes, count);
    return end < 0 ? -1 : bytes.size() - end;
}

}  // namespace core
