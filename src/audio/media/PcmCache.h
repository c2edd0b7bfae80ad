#pragma once

#include "audio/media/PcmDecoder.h"

#include <QString>

#include <cstddef>
#include <list>
#include <memory>
#include <set>

// The decoded sounds, kept so that a file is decoded once: keyed by the file's path, size and
// times, so a file changed or replaced since is decoded afresh. Bounded in bytes, the sound used
// longest ago dropped first; a sound that plays on keeps its memory until it is let go. A file
// whose sound would take more than half the budget is not decoded here but played as it is read.
namespace audio {

class PcmCache {
public:
    static constexpr std::size_t kDefaultBudget = 48u << 20;

    // A file read, under the key of the version that was read: its sound, why it cannot be played,
    // or (too long to keep) a reader to play it from.
    struct Loaded {
        QString path; // absolute
        DeviceType type = DeviceType::WaveAudio;
        QString key;
        Decoded decoded;
        std::shared_ptr<PcmReader> stream;
    };

    explicit PcmCache(std::size_t budgetBytes = kDefaultBudget) : m_budget(budgetBytes) {}

    // Reads and decodes without touching the cache: safe on any thread. A sound of more than
    // `streamFromBytes` comes as a reader.
    static Loaded load(const QString &path, DeviceType type, std::size_t streamFromBytes);
    std::size_t streamFromBytes() const { return m_budget / 2; }

    // What is kept of the file as it is now, made the most recently used; null when nothing is.
    const Decoded *find(const QString &path, DeviceType type);
    // Whether the file as it is now is kept or being read (see loading()).
    bool has(const QString &path, DeviceType type) const;
    // Keeps what load() made, unless the file has changed since or it is a reader.
    void put(const Loaded &loaded);
    // Keys being read elsewhere, so that they are not asked for twice.
    std::set<QString> &loading() { return m_loading; }
    static QString keyOf(const QString &path, DeviceType type);

    std::size_t bytes() const { return m_bytes; }
    int entries() const { return int(m_entries.size()); }
    // How many times a file was read and decoded into the cache.
    int decodes() const { return m_decodes; }

private:
    struct Entry {
        QString path;
        QString key;
        Decoded decoded;
        std::size_t bytes = 0;
    };
    void trim();

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    int m_decodes = 0;
    std::list<Entry> m_entries; // the most recently used first
    std::set<QString> m_loading;
};

} // namespace audio
