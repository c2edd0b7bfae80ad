/*
 * Converts between the bytes of a fare file and stop records, once for a buffer in memory and once
 * for an open file. The buffer reader makes two passes: endOfRecords proves from the name lengths
 * that the records fit, and only then are names and columns decoded without further bounds checks.
 * The file reader checks each record against the file's size and hands those it keeps to the
 * buffer reader, wrapped as one-record files.
 */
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
        // Taken as unsigned, so the bytes FF FF mean a name of 65535 bytes; as −1 they would move
        // the offset wrongly.
        const qsizetype nameLength = std::uint16_t(int16At(bytes, offset));
        // The fixed 304 bytes include the length field itself: a 10-byte name makes a record of
        // 314 bytes.
        if (bytes.size() - offset < kRecordFixedBytes + nameLength)
            return -r;
        offset += kRecordFixedBytes + nameLength;
    }
    return offset;
}

} // namespace

std::optional<std::int16_t> readStopCount(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    return int16At(bytes, 0);
}

FareRecords readStopRecords(QByteArrayView bytes, int count)
{
    FareRecords result;
    // A negative count must stop here, since the walk would accept it and the resize below would
    // turn it into a huge size.
    if (count <= 0)
        return result;
    const qsizetype end = endOfRecords(bytes, count);
    if (end < 0) {
        result.error =
            QStringLiteral("運賃データが壊れています（%1件目の停留所データが途中で終わっています）。")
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

FareFileRead readStopRecords(QFileDevice &file, int count, int keep)
{
    FareFileRead result;
    const qint64 size = file.size();
    // Records already read are dropped, so an error never comes with a partial list.
    const auto cutShort = [&result](int record) {
        result.read.records.clear();
        result.read.error =
            QStringLiteral("運賃データが壊れています（%1件目の停留所データが途中で終わっています）。")
                .arg(record);
        return result;
    };
    // The sizes are checked before each read, so a read that comes back short is the disk failing.
    const auto failed = [&result] {
        result.read.records.clear();
        result.readFailed = true;
        return result;
    };
    for (int r = 1; r <= count; ++r) {
        char lengthBytes[2];
        if (size - file.pos() < 2)
            return cutShort(r);
        if (file.read(lengthBytes, 2) != 2)
            return failed();
        // The two length bytes are already consumed: a 10-byte name leaves 10 + 304 − 2 = 312
        // bytes.
        const qint64 body =
            std::uint16_t(qFromLittleEndian<std::int16_t>(lengthBytes)) + qint64(kRecordFixedBytes) - 2;
        if (size - file.pos() < body)
            return cutShort(r);
        if (r > keep) {
            if (!file.seek(file.pos() + body))
                return failed();
            continue;
        }
        // A count of 1 goes in front because the buffer reader starts at offset 2.
        QByteArray record(2, '\0');
        qToLittleEndian<std::int16_t>(1, record.data());
        record.append(lengthBytes, 2);
        record.append(file.read(body));
        // Count and length take 4 bytes, so any other total means a short read; front() below
        // relies on this check.
        if (record.size() != body + 4)
            return failed();
        result.read.records.push_back(std::move(readStopRecords(record, 1).records.front()));
    }
    return result;
}

qsizetype trailingBytes(QByteArrayView bytes, int count)
{
    const qsizetype end = endOfRecords(bytes, count);
    return end < 0 ? -1 : bytes.size() - end;
}

} // namespace core
