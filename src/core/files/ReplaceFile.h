#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// Replacing a file in one step, the way every file K27 and its tools write is written: the new
// bytes go to a temporary file beside the target, are synced to the disk, and are renamed over
// the target only once every byte is known to be there; the folder is synced after the rename.
// A failure anywhere leaves the old file byte for byte and no temporary file behind.
namespace core::files {

enum class ReplaceFailure {
    NotAFile,     // a folder, pipe, device, a link to one, or a link pointing nowhere
    CannotCreate, // the folder is missing or cannot be written
    WriteFailed,  // the disk is full or failed while writing or syncing
    RenameFailed, // the temporary file could not take the target's place
};

struct ReplaceResult {
    std::optional<ReplaceFailure> failure;
    int systemError = 0; // errno of the call that failed
    bool ok() const { return !failure; }
};

// Test seam: how the bytes reach the temporary file's descriptor (like ::write: bytes taken, or
// −1 with errno set). Only tests set it; the product always writes with ::write.
using WriteFunction = std::function<long(int fd, const char *data, unsigned long size)>;

// A link to a regular file is written through: the file it names is replaced and the link stays.
ReplaceResult replaceFile(const QString &path, QByteArrayView bytes, const WriteFunction &write = {});

// The permissions open() gives a new file under the process's umask (0644 under umask 022).
unsigned newFileMode();

// Removes what an interrupted replaceFile() of this path left: only files named path + "." + six
// letters and digits as its temporary names are (never a word such as "backup" or "Backup"), only
// regular files of this user with no other link, and only while no running save holds them.
// Returns how many were removed.
int removeLeftoverTemporaries(const QString &path);

// Reads a regular file whole, refusing anything larger than `limit` bytes before reading it.
// A link is followed; a folder, pipe or device is no file.
enum class ReadFailure { Missing, NotAFile, CannotOpen, TooLarge, ReadFailed };
struct ReadResult {
    QByteArray bytes;
    std::optional<ReadFailure> failure;
    qint64 size = 0; // the file's size, also when it is too large
    bool ok() const { return !failure; }
};
ReadResult readFile(const QString &path, qint64 limit);

} // namespace core::files
