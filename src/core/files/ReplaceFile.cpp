#include "core/files/ReplaceFile.h"

#include <QFile>

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::files {

namespace {

constexpr int kLinkDepth = 40;
constexpr int kTemporaryTail = 6; // the characters after the "."

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file a path names once its links are followed: a regular file, or a name that does not
// exist yet when the path itself is not a link. Anything else cannot be replaced.
struct Target {
    QByteArray path;
    bool exists = false;
    mode_t mode = 0;
    int error = 0;
    bool ok() const { return error == 0; }
};

Target resolve(const QByteArray &path)
{
    Target t;
    t.path = path;
    for (int depth = 0; depth < kLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(t.path.constData(), &st) != 0) {
            t.error = errno;
            // A new file is created only under its own name, never where a dangling link points.
            if (errno == ENOENT && depth == 0)
                t.error = 0;
            else if (errno == ENOENT)
                t.error = ENOENT;
            return t;
        }
        if (S_ISREG(st.st_mode)) {
            t.exists = true;
            t.mode = st.st_mode & 07777;
            return t;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return t;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(t.path.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size()) {
            t.error = n < 0 ? errno : ENAMETOOLONG;
            return t;
        }
        link.truncate(n);
        t.path = link.startsWith('/') ? link : folderOf(t.path) + '/' + link;
    }
    t.error = ELOOP;
    return t;
}

// The six characters after the "." of a temporary name: letters and digits at random. Ours always
// hold a digit; older saves used letters only. A tail that reads like a word a user would give a
// copy ("backup", "BACKUP", "Backup") is never taken for one.
bool isTemporaryTail(QByteArrayView tail)
{
    if (tail.size() != kTemporaryTail)
        return false;
    int lower = 0, upper = 0, digits = 0;
    for (const char c : tail) {
        if (c >= 'a' && c <= 'z')
            ++lower;
        else if (c >= 'A' && c <= 'Z')
            ++upper;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (digits > 0)
        return true;
    const bool capitalised = upper == 1 && tail[0] >= 'A' && tail[0] <= 'Z';
    return lower > 0 && upper > 0 && !capitalised;
}

QByteArray temporaryTail()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tail(kTemporaryTail, '\0');
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < kTemporaryTail; ++i)
        tail[i] = kChars[random->bounded(int(sizeof kChars) - 1)];
    tail[random->bounded(kTemporaryTail)] = char('0' + random->bounded(10));
    return tail;
}

ReplaceFailure failureForCreate(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
        return ReplaceFailure::WriteFailed;
    default:
        return ReplaceFailure::CannotCreate;
    }
}

// Syncing is refused by a few file systems that cannot sync at all; that is no failure.
bool syncFailed(int fd)
{
    return ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

} // namespace

// A new file gets the permissions open() would give it. The mask is read, not set and reset, since
// other threads (sound, speech) may create files meanwhile.
unsigned newFileMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
                break;
            }
    return 0666 & ~mask;
}

ReplaceResult replaceFile(const QString &path, QByteArrayView bytes, const WriteFunction &write)
{
    const auto fail = [](ReplaceFailure failure, int error) { return ReplaceResult{failure, error}; };
    const Target target = resolve(QFile::encodeName(path));
    if (!target.ok())
        return fail(ReplaceFailure::NotAFile, target.error);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target.path + '.' + temporaryTail();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(failureForCreate(errno), errno);
    }
    if (fd < 0)
        return fail(ReplaceFailure::CannotCreate, EEXIST);
    // Held until the rename, so that a cleaner in another run never takes a file being written.
    ::flock(fd, LOCK_EX | LOCK_NB);

    const auto abandon = [&](ReplaceFailure failure, int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(failure, error);
    };
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const long n = write ? write(fd, data, (unsigned long)left) : long(::write(fd, data, size_t(left)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(ReplaceFailure::WriteFailed, n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
    if (::fchmod(fd, target.exists ? target.mode : newFileMode()) != 0)
        return abandon(ReplaceFailure::WriteFailed, errno);
    // The disk may take the bytes into its cache and only find out at the sync that it has no room.
    if (syncFailed(fd))
        return abandon(ReplaceFailure::WriteFailed, errno);
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(ReplaceFailure::WriteFailed, error);
    }
    if (::rename(temporary.constData(), target.path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(ReplaceFailure::RenameFailed, error);
    }
    // Until the folder is synced, a power cut can bring back the old name's entry.
    const int folder = ::open(folderOf(target.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail(ReplaceFailure::WriteFailed, errno);
    const bool folderFailed = syncFailed(folder);
    const int error = errno;
    ::close(folder);
    if (folderFailed)
        return fail(ReplaceFailure::WriteFailed, error);
    return {};
}

int removeLeftoverTemporaries(const QString &path)
{
    const Target target = resolve(QFile::encodeName(path));
    if (!target.ok())
        return 0;
    const QByteArray prefix = nameOf(target.path) + '.';
    const int folder = ::open(folderOf(target.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    DIR *entries = ::fdopendir(::dup(folder));
    if (!entries) {
        ::close(folder);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix) || !isTemporaryTail(name.sliced(prefix.size())))
            continue;
        struct stat seen {};
        if (::fstatat(folder, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
            seen.st_uid != ::geteuid() || seen.st_nlink != 1)
            continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // Locked: another run is writing it right now.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(entries);
    ::close(folder);
    return removed;
}

ReadResult readFile(const QString &path, qint64 limit)
{
    ReadResult result;
    const QByteArray native = QFile::encodeName(path);
    struct stat named {};
    if (::stat(native.constData(), &named) != 0) {
        result.failure = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::ReadFailed;
        return result;
    }
    // A device is never opened: opening one can already change it (a tape rewinds).
    if (!S_ISREG(named.st_mode)) {
        result.failure = ReadFailure::NotAFile;
        return result;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.failure = ReadFailure::CannotOpen;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.failure = ReadFailure::NotAFile;
        return result;
    }
    result.size = st.st_size;
    if (st.st_size > limit) {
        ::close(fd);
        result.failure = ReadFailure::TooLarge;
        return result;
    }
    // The size may change under us: read to the end, but never past the limit.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > limit)
                break;
            bytes.resize(std::min<qint64>(limit + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            result.failure = ReadFailure::ReadFailed;
            return result;
        }
        if (n == 0)
            break;
        have += n;
    }
    ::close(fd);
    bytes.truncate(have);
    result.size = have;
    if (have > limit) {
        result.failure = ReadFailure::TooLarge;
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

} // namespace core::files
