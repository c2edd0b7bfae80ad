#pragma once

#include <QString>

#include <functional>
#include <memory>

// The files of a GTFS feed, from a .zip file or from a folder. Only files at the feed's top level
// count, as the GTFS reference puts them.
namespace fare_tool::gtfs {

struct FeedLimits {
    // Files are read as a stream, so memory does not grow with them; the limit only keeps a zip bomb
    // from running for ever. Far beyond the stop_times.txt of a whole country.
    qint64 maxFileBytes = 16LL * 1024 * 1024 * 1024;
};

// One file of a feed, read from start to end in pieces.
class FeedFile {
public:
    virtual ~FeedFile() = default;
    // Up to `max` bytes into `data`: how many, 0 at the end, or −1 with error() on a failure (also
    // when the file goes on past the limit, whatever size it claimed).
    qint64 read(char *data, qint64 max);
    const QString &error() const { return m_error; }

protected:
    FeedFile(QString name, qint64 limit, QString tooLarge)
        : m_name(std::move(name)), m_limit(limit), m_tooLarge(std::move(tooLarge))
    {
    }
    virtual qint64 readSome(char *data, qint64 max) = 0;
    QString m_name;
    QString m_error;

private:
    qint64 m_limit;
    qint64 m_done = 0;
    QString m_tooLarge;
};

class Feed {
public:
    virtual ~Feed() = default;

    // A folder or a .zip file; nothing and a message when it cannot be opened.
    static std::unique_ptr<Feed> open(const QString &path, const FeedLimits &limits, QString &error);

    virtual bool has(const QString &name) const = 0;
    // The file to read through; nothing and a message when it cannot be opened. `size` is what it
    // says it holds (a zip entry may lie about it).
    virtual std::unique_ptr<FeedFile> open(const QString &name, qint64 &size, QString &error) const = 0;
    // Told of each file large enough to take a while, before it is read through.
    void setProgress(std::function<void(const QString &name, qint64 bytes)> progress)
    {
        m_progress = std::move(progress);
    }
    void reading(const QString &name, qint64 bytes) const
    {
        if (m_progress && bytes >= kLargeFileBytes)
            m_progress(name, bytes);
    }
    static constexpr qint64 kLargeFileBytes = 16 * 1024 * 1024;

    // Where a file missing at the top level is found deeper down, a sentence saying so; else empty.
    virtual QString misplaced(const QString &) const { return {}; }

protected:
    explicit Feed(const FeedLimits &limits) : m_limits(limits) {}
    QString tooLarge(const QString &name) const;
    FeedLimits m_limits;

private:
    std::function<void(const QString &, qint64)> m_progress;
};

} // namespace fare_tool::gtfs
