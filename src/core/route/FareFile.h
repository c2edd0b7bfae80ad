#pragma once

#include "core/route/StopTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The fare file NN.hy3: a signed 16-bit record count N, then N records of
// [16-bit name length L][L bytes CP932 name][151 signed 16-bit columns], little-endian, no padding.
namespace core {

struct FareRecords {
    std::vector<StopRecord> records;
    QString error; // empty when all requested records were read
    bool ok() const { return error.isEmpty(); }
};

// N, or nothing when the file is too short to hold it.
std::optional<std::int16_t> readStopCount(QByteArrayView bytes);

// Reads `count` records from offset 2. A record cut short is an error naming it; missing bytes
// are never read as zeros. Nothing is allocated beyond what the bytes can hold.
FareRecords readStopRecords(QByteArrayView bytes, int count);

QByteArray writeFareFile(std::span<const StopRecord> records);

// Bytes after the last of `count` records, or −1 when the records do not fit in the file.
qsizetype trailingBytes(QByteArrayView bytes, int count);

inline constexpr int kRecordFixedBytes = 2 + 151 * 2;
// The largest file the format describes: 32767 records, each with a name of 65535 bytes (about
// 2.16 GB). A larger file is refused before anything is read.
inline constexpr qint64 kLargestFareFile = 2 + 32767 * qint64(kRecordFixedBytes + 65535);

// The same from an open file positioned after the count, in bounded memory: only the first `keep`
// records are read and decoded (`records` holds at most that many); the ones after them are only
// checked to be whole, by their lengths, so that a damaged record is named wherever it lies.
// `readFailed` tells a disk error from damage.
struct FareFileRead {
    FareRecords read;
    bool readFailed = false;
};
FareFileRead readStopRecords(QFileDevice &file, int count, int keep);

} // namespace core
