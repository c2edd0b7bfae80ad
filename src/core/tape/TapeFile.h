#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The announcement file NNtp.csv: one announcement per line, three items per line
// (text, step flag, sound flag), read as pure functions over its bytes.
namespace core {

struct TapeEntry {
    QString Text;
    std::int16_t StepFlag = 0;  // 1 = the fare display steps along with the tape
    std::int16_t SoundFlag = 0; // 1…3 = the pre-announcement sound of that number
};

struct TapeRead {
    // One entry per line of the file; lines the items did not reach stay empty.
    std::vector<TapeEntry> entries;
    QString error; // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// The file's text: CP932, or UTF-8 when the file starts with a UTF-8 byte-order mark
// (what an editor on Linux saves).
QString decodeTapeText(QByteArrayView bytes);

// Lines ended by CR LF (a lone LF or CR is taken as a line end too); a last line without an end
// counts, blank lines at the very end of the file do not.
int countTapeLines(QStringView text);

TapeRead readTapeFile(QByteArrayView bytes);

// A tape file larger than this is no tape (32767 lines of a thousand bytes fit in it); it is refused
// unread, like any other tape that cannot be read.
inline constexpr qint64 kLargestTapeFile = 32 * 1024 * 1024;

} // namespace core
