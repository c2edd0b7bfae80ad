/*
 * Opens a GTFS feed that is either a folder or a zip file and hands out its tables as byte streams
 * with a size limit. Feed::open picks FolderFeed or ZipFeed by what stands at the path, and their
 * open methods turn down oversized, ambiguous or non-regular entries before returning a FeedFile.
 * Bytes are then pulled through FeedFile::read, which counts them against the limit and leaves the
 * fetching to the readSome of the folder or zip variant. Errors on opening go to the error
 * argument, errors while reading to m_error.
 */
#include "k27-fare/GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <algorithm>
#include <cstdint>

#include <sys/stat.h>

namespace fare_tool::gtfs {

namespace {

// What stands at a path that is not a regular file, in the words of a message; empty for a file.
QString notAFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    // lstat does not follow links, so a dangling link is told apart from a missing path. For a
    // missing path the answer is empty, as for a file, and the later open reports the error.
    if (::lstat(native.constData(), &link) != 0)
        return {};
    struct stat target {};
    const bool linked = S_ISLNK(link.st_mode);
    if (linked && ::stat(native.constData(), &target) != 0)
        return QStringLiteral("a link to %1, which does not exist").arg(QFileInfo(path).symLinkTarget());
    const mode_t mode = linked ? target.st_mode : link.st_mode;
    if (S_ISREG(mode))
        return {};
    const QString kind = S_ISDIR(mode)    ? QStringLiteral("a folder")
                         : S_ISFIFO(mode) ? QStringLiteral("a named pipe (FIFO)")
                         : S_ISCHR(mode)  ? QStringLiteral("a character device")
                         : S_ISBLK(mode)  ? QStringLiteral("a block device")
                         : S_ISSOCK(mode) ? QStringLiteral("a socket")
                                          : QStringLiteral("not a regular file");
    return linked ? QStringLiteral("a link to %1, %2").arg(QFileInfo(path).symLinkTarget(), kind) : kind;
}

// A file of a folder feed.
class FolderFile final : public FeedFile {
public:
    FolderFile(const QString &name, const QString &path, qint64 limit, const QString &tooLarge)
        : FeedFile(name, limit, tooLarge), m_file(path)
    {
    }
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    qint64 size() const { return m_file.size(); }
    QString openError() const { return m_file.errorString(); }

protected:
    qint64 readSome(char *data, qint64 max) override
    {
        const qint64 n = m_file.read(data, max);
        if (n < 0)
            m_error = QStringLiteral("cannot read %1: %2").arg(m_name, m_file.errorString());
        return n;
    }

private:
    QFile m_file;
};

// An entry of a zip feed, inflated as it is read.
class ZipEntryFile final : public FeedFile {
public:
    // Takes over file and closes it in the destructor, which is why copying is deleted: two copies
    // would close the same handle.
    ZipEntryFile(const QString &name, zip_file_t *file, qint64 limit, const QString &tooLarge)
        : FeedFile(name, limit, tooLarge), m_file(file)
    {
    }
    ~ZipEntryFile() override { zip_fclose(m_file); }
    ZipEntryFile(const ZipEntryFile &) = delete;
    ZipEntryFile &operator=(const ZipEntryFile &) = delete;

protected:
    qint64 readSome(char *data, qint64 max) override
    {
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(max));
        if (n < 0)
            m_error =
                QStringLiteral("cannot read %1 in the zip file: %2")
                    .arg(m_name, QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(m_file))));
        return n;
    }

private:
    zip_file_t *m_file;
};

class FolderFeed final : public Feed {
public:
    FolderFeed(const QString &path, const FeedLimits &limits) : Feed(limits), m_dir(path) {}

    // Anything of that name counts: a pipe or a device is then named for what it is when read.
    bool has(const QString &name) const override
    {
        const QFileInfo info(m_dir.filePath(name));
        // exists() follows links and is false for a dangling one, hence the second test; open then
        // names the link's target in its message.
        return info.exists() || info.isSymLink();
    }

    std::unique_ptr<FeedFile> open(const QString &name, qint64 &size, QString &error) const override
    {
        // This comes before opening, because opening a named pipe for reading can block until
        // something writes to it.
        if (const QString what = notAFile(m_dir.filePath(name)); !what.isEmpty()) {
            error = QStringLiteral("%1 is not a file but %2").arg(name, what);
            return nullptr;
        }
        auto file =
            std::make_unique<FolderFile>(name, m_dir.filePath(name), m_limits.maxFileBytes, tooLarge(name));
        if (!file->open()) {
            error = QStringLiteral("cannot read %1: %2").arg(name, file->openError());
            return nullptr;
        }
        // The size at this moment; a file that grows later is still stopped by the count in
        // FeedFile::read.
        size = file->size();
        if (size > m_limits.maxFileBytes) {
            error = tooLarge(name);
            return nullptr;
        }
        return file;
    }

private:
    QDir m_dir;
};

class ZipFeed final : public Feed {
public:
    // Takes over the archive; the destructor releases it with zip_discard, which writes nothing
    // back. Names are counted up front because a zip may hold the same name twice, while
    // zip_name_locate returns a single index.
    ZipFeed(zip_t *archive, const FeedLimits &limits) : Feed(limits), m_zip(archive)
    {
        const zip_int64_t n = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            if (const char *entry = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
                ++m_entries[QString::fromUtf8(entry)];
        }
    }
    ~ZipFeed() override { zip_discard(m_zip); }
    ZipFeed(const ZipFeed &) = delete;
    ZipFeed &operator=(const ZipFeed &) = delete;

    bool has(const QString &name) const override { return index(name) >= 0; }

    std::unique_ptr<FeedFile> open(const QString &name, qint64 &size, QString &error) const override
    {
        if (const int copies = m_entries.value(name); copies > 1) {
            error = QStringLiteral("the zip file holds %1 entries named %2; which of them is the feed's "
                                   "cannot be told")
                        .arg(copies)
                        .arg(name);
            return nullptr;
        }
        const zip_int64_t i = index(name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The sign is tested first, as the cast would turn a negative index into a huge one.
        if (i < 0 || zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0) {
            error = QStringLiteral("cannot read %1 in the zip file: %2").arg(name, zipError());
            return nullptr;
        }
        // The declared size is not trusted: reading stops at the limit whatever the entry claims.
        size = (stat.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(stat.size, INT64_MAX)) : -1;
        // An unknown size is -1 and passes here. The cap at INT64_MAX above keeps a huge declared
        // size from turning negative in the cast and passing as well.
        if (size > m_limits.maxFileBytes) {
            error = tooLarge(name);
            return nullptr;
        }
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        if (!file) {
            error = QStringLiteral("cannot read %1 in the zip file: %2").arg(name, zipError());
            return nullptr;
        }
        // The returned file reads through m_zip, so its reading has to be finished before this
        // feed is destroyed.
        return std::make_unique<ZipEntryFile>(name, file, m_limits.maxFileBytes, tooLarge(name));
    }

    // Gives a hint to append to a message, hence the leading space, or nothing. The slash in the
    // test makes "feed/stops.txt" count for stops.txt but not "mystops.txt"; the first such entry
    // is named.
    QString misplaced(const QString &name) const override
    {
        const zip_int64_t n = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char *entry = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            const QString path = entry ? QString::fromUtf8(entry) : QString();
            if (path.endsWith(u'/' + name))
                return QStringLiteral(" (the zip file has %1, but a feed's files must be at its top level)")
                    .arg(path);
        }
        return {};
    }

private:
    zip_int64_t index(const QString &name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    }

    QString zipError() const { return QString::fromLocal8Bit(zip_strerror(m_zip)); }

    zip_t *m_zip;
    QHash<QString, int> m_entries; // how many entries carry each name
};

} // namespace

// With a limit of 10 and 8 bytes read, at most 3 more are asked for: if 2 come the total is 10 and
// allowed, if 3 come m_done is 11 and the read fails. A file of exactly 10 bytes passes, as the
// next read asks for 1 byte and gets 0.
qint64 FeedFile::read(char *data, qint64 max)
{
    // One byte past the limit is enough to know it is passed.
    const qint64 n = readSome(data, std::min(max, m_limit + 1 - m_done));
    if (n > 0 && (m_done += n) > m_limit) {
        m_error = m_tooLarge;
        return -1;
    }
    return n;
}

QString Feed::tooLarge(const QString &name) const
{
    return QStringLiteral("%1 is too large (the import reads at most %2 bytes of a file)")
        .arg(name)
        .arg(m_limits.maxFileBytes);
}

std::unique_ptr<Feed> Feed::open(const QString &path, const FeedLimits &limits, QString &error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return std::make_unique<FolderFeed>(path, limits);
    if (!info.exists()) {
        error = QStringLiteral("%1: no such file or folder").arg(path);
        return nullptr;
    }
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // With no archive to ask, the bare code is wrapped in a zip_error_t to get its text.
        // zip_error_fini may free that text, so it runs after the message has copied it.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QStringLiteral("%1 is neither a folder nor a readable zip file: %2")
                    .arg(path, QString::fromLocal8Bit(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return nullptr;
    }
    return std::make_unique<ZipFeed>(archive, limits);
}

} // namespace fare_tool::gtfs
