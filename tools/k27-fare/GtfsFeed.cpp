#include "k27-fare/GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <sys/stat.h>

namespace fare_tool::gtfs {

namespace {

// What stands at a path that is not a regular file, in the words of a message; empty for a file.
QString notAFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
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

// Grows `bytes` by `n` bytes without ever setting aside more than `cap` plus the piece: a size
// that a zip entry understates must not double the buffer past the limit on its way there.
void appendWithin(QByteArray &bytes, const char *data, qsizetype n, qint64 cap)
{
    if (bytes.size() + n > bytes.capacity())
        bytes.reserve(qsizetype(qMin<qint64>(qMax<qint64>(bytes.capacity() * 2, bytes.size() + n), cap + n)));
    bytes.append(data, n);
}

class FolderFeed final : public Feed {
public:
    FolderFeed(const QString &path, const FeedLimits &limits) : Feed(limits), m_dir(path) {}

    // Anything of that name counts: a pipe or a device is then named for what it is when read.
    bool has(const QString &name) const override
    {
        const QFileInfo info(m_dir.filePath(name));
        return info.exists() || info.isSymLink();
    }

    std::optional<QByteArray> read(const QString &name, QString &error) const override
    {
        if (const QString what = notAFile(m_dir.filePath(name)); !what.isEmpty()) {
            error = QStringLiteral("%1 is not a file but %2").arg(name, what);
            return std::nullopt;
        }
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
            return std::nullopt;
        }
        if (file.size() > m_limits.maxFileBytes) {
            error = tooLarge(name, file.size());
            return std::nullopt;
        }
        // In pieces, so that a file that is not what its size says (a pipe, a growing file) stops at
        // the limit too, and no buffer of the limit's size is ever set aside.
        QByteArray bytes;
        bytes.reserve(file.size());
        for (;;) {
            const QByteArray piece = file.read(1024 * 1024);
            if (file.error() != QFileDevice::NoError) {
                error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
                return std::nullopt;
            }
            if (piece.isEmpty())
                return bytes;
            appendWithin(bytes, piece.constData(), piece.size(), m_limits.maxFileBytes);
            if (bytes.size() > m_limits.maxFileBytes) {
                error = tooLarge(name, bytes.size());
                return std::nullopt;
            }
        }
    }

private:
    QDir m_dir;
};

class ZipFeed final : public Feed {
public:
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

    std::optional<QByteArray> read(const QString &name, QString &error) const override
    {
        if (const int copies = m_entries.value(name); copies > 1) {
            error = QStringLiteral("the zip file holds %1 entries named %2; which of them is the feed's "
                                   "cannot be told")
                        .arg(copies)
                        .arg(name);
            return std::nullopt;
        }
        const zip_int64_t i = index(name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (i < 0 || zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0) {
            error = QStringLiteral("cannot read %1 in the zip file: %2").arg(name, zipError());
            return std::nullopt;
        }
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_limits.maxFileBytes)) {
            error = tooLarge(name, qint64(stat.size));
            return std::nullopt;
        }
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        if (!file) {
            error = QStringLiteral("cannot read %1 in the zip file: %2").arg(name, zipError());
            return std::nullopt;
        }
        // The declared size is not trusted: reading stops at the limit whatever the entry claims.
        QByteArray bytes;
        if (stat.valid & ZIP_STAT_SIZE)
            bytes.reserve(qsizetype(stat.size));
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                error = QStringLiteral("cannot read %1 in the zip file: %2")
                            .arg(name, QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file))));
                zip_fclose(file);
                return std::nullopt;
            }
            if (n == 0)
                break;
            appendWithin(bytes, buffer, qsizetype(n), m_limits.maxFileBytes);
            if (bytes.size() > m_limits.maxFileBytes) {
                zip_fclose(file);
                error = tooLarge(name, bytes.size());
                return std::nullopt;
            }
        }
        zip_fclose(file);
        return bytes;
    }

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

QString Feed::tooLarge(const QString &name, qint64 bytes) const
{
    return QStringLiteral("%1 is too large (%2 bytes or more; the import reads at most %3 bytes per file)")
        .arg(name)
        .arg(bytes)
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
