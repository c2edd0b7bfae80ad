#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The files of a GTFS feed, from a .zip file or from a folder. Only files at the feed's top level
// count, as the GTFS reference puts them.
namespace fare_tool::gtfs {

struct FeedLimits {
    // Far beyond the stop_times.txt of a whole prefecture; keeps a wrong or hostile file (a zip
    // bomb) from filling memory.
    qint64 maxFileBytes = 512LL * 1024 * 1024;
};

class Feed {
public:
    virtual ~Feed() = default;

    // A folder or a .zip file; nothing and a message when it cannot be opened.
    static std::unique_ptr<Feed> open(const QString &path, const FeedLimits &limits, QString &error);

    virtual bool has(const QString &name) const = 0;
    // The whole file; nothing and a message when it cannot be read or is over the limit.
    virtual std::optional<QByteArray> read(const QString &name, QString &error) const = 0;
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
    QString tooLarge(const QString &name, qint64 bytes) const;
    FeedLimits m_limits;

private:
    std::function<void(const QString &, qint64)> m_progress;
};

} // namespace fare_tool::gtfs
