/*
 * Loads whole GTFS files into memory from a folder or a zip archive, behind one interface.
 * Feed::open looks at the path and returns a FolderFeed or a ZipFeed, which callers then ask by
 * bare file name, such as stops.txt. Both read in pieces and compare the bytes gathered so far
 * with the per-file limit, so reading ends at most one piece past it whatever size was declared. A
 * failure comes back as an empty result with a message in the error argument.
 */
#include "k27-fare/GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace fare_tool::gtfs {

namespace {

class FolderFeed final : public Feed {
public:
    FolderFeed(const QString &path, const FeedLimits &limits) : Feed(limits), m_dir(path) {}

    bool has(const QString &name) const override { return QFileInfo(m_dir.filePath(name)).isFile(); }

    std::optional<QByteArray> read(const QString &name, QString &error) const override
    {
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
            // read() gives an empty array both at the end and on a failure, so the error is looked
            // at first; the other way round, a failed read would pass as a complete, shorter file.
            if (file.error() != QFileDevice::NoError) {
                error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
                return std::nullopt;
            }
            if (piece.isEmpty())
                return bytes;
            bytes += piece;
            if (bytes.size() > m_limits.maxFileBytes) {
                error = tooLarge(name, bytes.size());
                return std::nullopt;
            }
        }
    }

private:
    QDir m_dir;
};

// Owns the zip_t: the destructor closes it with zip_discard, which writes nothing back. Copying is
// off because two copies would close the same archive.
class ZipFeed final : public Feed {
public:
    ZipFeed(zip_t *archive, const FeedLimits &limits) : Feed(limits), m_zip(archive) {}
    ~ZipFeed() override { zip_discard(m_zip); }
    ZipFeed(const ZipFeed &) = delete;
    ZipFeed &operator=(const ZipFeed &) = delete;

    bool has(const QString &name) const override { return index(name) >= 0; }

    std::optional<QByteArray> read(const QString &name, QString &error) const override
    {
        const zip_int64_t i = index(name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // index() is negative when the archive has no such entry; testing it first keeps the cast
        // from turning -1 into a huge index.
        if (i < 0 || zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0) {
            error = QStringLiteral("cannot read %1 in the zip file: %2").arg(name, zipError());
            return std::nullopt;
        }
        // The size counts only when libzip marks it valid. This early refusal spares unpacking an
        // entry that admits to being too large.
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
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            // The message belongs to the open entry, so it is copied before zip_fclose releases
            // it.
            if (n < 0) {
                error = QStringLiteral("cannot read %1 in the zip file: %2")
                            .arg(name, QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file))));
                zip_fclose(file);
                return std::nullopt;
            }
            if (n == 0)
                break;
            bytes.append(buffer, qsizetype(n));
            if (bytes.size() > m_limits.maxFileBytes) {
                zip_fclose(file);
                error = tooLarge(name, bytes.size());
                return std::nullopt;
            }
        }
        zip_fclose(file);
        return bytes;
    }

    // Looks for the name after a slash: for stops.txt, "feed/stops.txt" matches, while a top-level
    // "stops.txt" and "feed/old_stops.txt" do not. The first match in archive order is named.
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
        // Without ZIP_FL_NODIR the whole entry path is compared, so entries inside folders are not
        // found here.
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    }

    QString zipError() const { return QString::fromLocal8Bit(zip_strerror(m_zip)); }

    zip_t *m_zip;
};

} // namespace

// bytes is either a declared size or the count at which reading stopped, hence "or more".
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
        // The text is copied into a QString before zip_error_fini, since it may be held inside e.
        error = QStringLiteral("%1 is neither a folder nor a readable zip file: %2")
                    .arg(path, QString::fromLocal8Bit(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return nullptr;
    }
    // The open archive passes to ZipFeed, which closes it.
    return std::make_unique<ZipFeed>(archive, limits);
}

} // namespace fare_tool::gtfs
