#pragma once

#include "core/files/ReplaceFile.h"
#include "core/options/Options.h"
#include "core/settings/SettingsRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// K27.in4, the settings file: eleven items one after the other, little-endian,
// no header and no alignment gaps. Integers are 16-bit, Longs and colours 32-bit, a text is a
// 16-bit byte count and that many CP932 bytes.
namespace core {

// A failure while loading or saving, with an error number and a description for the message box.
struct SettingsError {
    int code = 0;
    QString description;
    friend bool operator==(const SettingsError &, const SettingsError &) = default;
};

namespace settings_errors {
inline constexpr int kBadArgument = 5;
inline constexpr int kTooLarge = 7;
inline constexpr int kDiskIo = 57;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kFileAccess = 75;
inline constexpr int kInvalidProperty = 380;
} // namespace settings_errors

// "エラー Code:" n CR LF "内容:" text CR LF "モジュール:mdlIniIo.LoadIni()".
QString loadErrorText(const SettingsError &error);
// The same without the module line.
QString saveErrorText(const SettingsError &error);

// The file's size with every text empty.
inline constexpr int kEmptySettingsFileSize = 478;
// The largest file the format describes: every one of its seventeen texts 65535 bytes long. A
// larger file is refused before it is read.
inline constexpr qint64 kLargestSettingsFileSize = kEmptySettingsFileSize + 17 * qint64(65535);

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

// The sound file that the dialog's txtSelectSound(index) and the sound record's field of that index
// hold: index 0, 1 and 3 … 10; nullptr for any other (there is no 2).
const QString *soundPath(const Options &options, int index);
QString *soundPath(Options &options, int index);

// The information digit that the dialog's Check3(index) and Combo4(index) and the digit record's
// fields of that index hold: index 0 … 3; nullptr for any other (Check3(4) holds countFromZero,
// Combo4(4) columnIndex).
inline constexpr int kInfoDigitLines = 4;
const InfoDigit *infoDigit(const InfoDigits &digits, int index);
InfoDigit *infoDigit(InfoDigits &digits, int index);

// Records 1 to 6 from the options, as GetOptionInfo copies the dialog's controls.
OptionInfo optionInfoOf(const Options &options);

// Records 1 to 6 into the options, as SetOptionInfo assigns the controls: field by field in the
// order of the file, stopping at the first value a control refuses (a check box value other than 0
// and 1, a list index beyond its list, a colour beyond 0x00FFFFFF). Fields before it stay applied;
// it and the fields after it keep their values. Option-button groups end as assigning the buttons
// one after the other leaves them: the last button given a non-zero value is selected, none when
// all are 0.
std::optional<SettingsError> applyFolderInfo(const FolderInfo &record, Options &options);
std::optional<SettingsError> applyPanelInfo(const PanelInfo &record, Options &options);
std::optional<SettingsError> applyDegitInfo(const DegitInfo &record, Options &options);
std::optional<SettingsError> applyChimeiInfo(const ChimeiInfo &record, Options &options);
std::optional<SettingsError> applySoundInfo(const SoundInfo &record, Options &options);
std::optional<SettingsError> applyPreviewInfo(const PreviewInfo &record, Options &options);

// Whether the control panel accepts the record: BackFrameIndex 0 or 1, the scroll bars' ranges,
// check box values 0 or 1. Positions are any value (windows may be restored off-screen).
std::optional<SettingsError> checkCtrlDataInfo(const CtrlDataInfo &record);

// Loading from disk: a missing file, or anything at the path that cannot be opened as a file, is no
// error and gives nothing. A file larger than kLargestSettingsFileSize fails unread (`bytes` stays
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
