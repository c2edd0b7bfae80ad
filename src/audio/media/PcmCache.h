#pragma once

#include "audio/media/PcmDecoder.h"

#include <QString>

#include <cstddef>
#include <list>
#include <set>

// The decoded sounds, kept so that a file is decoded once: keyed by the file's path, size and
// times, so a file changed or replaced since is decoded afresh. Bounded in bytes, the sound used
// longest ago dropped first; a sound that plays on keeps its memory until it is let go.
namespace audio {

class PcmCache {
public:
    static constexpr std::size_t kDefaultBudget = 48u << 20;
    // Larger files are refused rather than read.
    static constexpr qint64 kMaxFileBytes = 512ll << 20;

    // A file read and decoded, under the key of the version that was read.
    struct Loaded {
        QString path;
        DeviceType type;
        QString key;
        Decoded decoded;
    };

    explicit PcmCache(std::size_t budgetBytes = kDefaultBudget) : m_budget(budgetBytes) {}

    // The sound of the file as it is now, or why it cannot be played; decoded here when not kept.
    Decoded get(const QString &path, DeviceType type);

    // Reads and decodes without touching the cache: safe on any thread.
    static Loaded load(const QString &path, DeviceType type);
    // Whether the file as it is now is kept (or being decoded elsewhere, see loading()).
    bool has(const QString &path, DeviceType type) const;
    // Keeps what load() made elsewhere, unless the file has changed since.
    void put(Loaded loaded);
    // Keys being decoded elsewhere, so that they are not asked for twice.
    std::set<QString> &loading() { return m_loading; }
    static QString keyOf(const QString &path, DeviceType type);

    std::size_t bytes() const { return m_bytes; }
    int entries() const { return int(m_entries.size()); }
    // How many times a file was read and decoded.
    int decodes() const { return m_decodes; }

private:
    struct Entry {
        QString path;
        QString key;
        Decoded decoded;
        std::size_t bytes = 0;
    };
    void keep(Loaded loaded);
    void trim();

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    int m_decodes = 0;
    std::list<Entry> m_entries; // the most recently used first
    std::set<QString> m_loading;
};

} // namespace audio
