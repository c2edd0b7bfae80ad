#pragma once

#include "core/files/ReplaceFile.h"
#include "core/options/Options.h"
#include "core/settings/SettingsError.h"
#include "core/settings/SettingsRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// K27.in4, the settings file: eleven items one after the other, little-endian,
// no header and no alignment gaps. Integers are 16-bit, Longs and colours 32-bit, a text is a
// 16-bit byte count and that many CP932 bytes.
namespace core {

// "エラー Code:" n CR LF "内容:" text CR LF "モジュール:mdlIniIo.LoadIni()".
QString loadErrorText(const SettingsError &error);
// The same without the module line.
QString saveErrorText(const SettingsError &error);

// The file's size with every text empty, as its records give it.
qint64 emptySettingsFileSize();
// The largest file the format describes: every one of its texts 65535 bytes long. A larger file is
// refused before it is read.
qint64 largestSettingsFileSize();

struct SettingsReadResult {
    SettingsFile file;                  // complete only when there is no error
    std::optional<SettingsError> error; // the first item that is missing or cut short
    bool ok() const { return !error; }
};

// Reads the items in file order. The slot count is skipped whatever it holds; forty formats follow.
// Missing bytes are never read as zeros. Bytes after the last format are ignored.
SettingsReadResult readSettingsFile(QByteArrayView bytes);

struct SettingsWriteResult {
    QByteArray bytes;
    std::optional<SettingsError> error; // a text longer than 65535 bytes cannot be stored
    bool ok() const { return !error; }
};

SettingsWriteResult writeSettingsFile(const SettingsFile &file);

// Whether the control panel accepts the record: BackFrameIndex 0 or 1, the scroll bars' ranges,
// check box values 0 or 1. Positions are any value (windows may be restored off-screen).
std::optional<SettingsError> checkCtrlDataInfo(const CtrlDataInfo &record);

// Loading from disk: a missing file, or anything at the path that cannot be opened as a file, is no
// error and gives nothing. A file larger than largestSettingsFileSize() fails unread (`bytes` stays
// empty); otherwise `bytes` holds what was read.
struct SettingsLoad {
    enum class Status { Missing, Failed, Read };
    Status status = Status::Missing;
    SettingsFile file;
    std::optional<SettingsError> error;
    QByteArray bytes;
    bool tooLarge = false;
};
SettingsLoad loadSettingsFile(const QString &path);

// The file on disk is replaced by the new bytes in one step, or stays as it was when anything
// fails (`write` is a test seam, see files::replaceFile). K27's own leftovers of an interrupted
// save are removed first.
std::optional<SettingsError> saveAtomically(const QString &path, QByteArrayView bytes,
                                            const files::WriteFunction &write = {});
std::optional<SettingsError> saveSettingsFile(const QString &path, const SettingsFile &file);

} // namespace core
