/*
 * Keeps decoded sounds in one list, the last used in front, and tells the versions of a file apart
 * by a key built from its current state on disk. load() works on its own and returns a value;
 * put() then decides whether that value enters the list, and trim() drops entries from the back.
 * m_bytes is the sum of the entries' sizes, so each insertion and removal adjusts it in step.
 */
#include "audio/media/PcmCache.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace audio {

QString PcmCache::keyOf(const QString &path, DeviceType type)
{
    const QFileInfo info(path);
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch()) + u'|' + QString::number(int(type));
}

PcmCache::Loaded PcmCache::load(const QString &path, DeviceType type, std::size_t streamFromBytes)
{
    Loaded loaded{QFileInfo(path).absoluteFilePath(), type, keyOf(path, type), {}, {}};
    QString error;
    std::unique_ptr<PcmReader> reader = PcmReader::open(loaded.path, type, error);
    if (!reader) {
        loaded.decoded.error = error;
        return loaded;
    }
    const std::int64_t frames = reader->frames();
    // A length that is not known comes as -1 and is decoded whole. With a limit of 24 MiB, a
    // stereo sound at 4 bytes a frame becomes a stream above 6291456 frames.
    if (frames > 0 &&
        std::uint64_t(frames) * std::uint64_t(reader->channels()) * sizeof(std::int16_t) > streamFromBytes) {
        loaded.stream = std::move(reader);
        return loaded;
    }
    reader.reset();
    loaded.decoded = decodeFile(loaded.path, type);
    return loaded;
}

bool PcmCache::has(const QString &path, DeviceType type) const
{
    const QString key = keyOf(path, type);
    return m_loading.count(key) ||
           std::any_of(m_entries.begin(), m_entries.end(), [&key](const Entry &e) { return e.key == key; });
}

const Decoded *PcmCache::find(const QString &path, DeviceType type)
{
    const QString key = keyOf(path, type);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            // Splicing moves the node without copying it, so the iterator stays valid; the pointer
            // returned lasts until put() erases the entry.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return &it->decoded;
        }
    }
    return nullptr;
}

void PcmCache::put(const Loaded &loaded)
{
    // Taken out before the early returns, so a refused result does not leave its key marked as
    // loading.
    m_loading.erase(loaded.key);
    // Changed while it was read, or kept meanwhile: what is kept stands. A reader is one play's.
    if (loaded.stream || keyOf(loaded.path, loaded.type) != loaded.key ||
        std::any_of(m_entries.begin(), m_entries.end(),
                    [&loaded](const Entry &e) { return e.key == loaded.key; }))
        return;
    ++m_decodes;
    // An older version of the file is no longer wanted.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->path == loaded.path) {
            m_bytes -= it->bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // A failed decode has no sound and costs little, yet it is kept, so find() can give its error
    // again.
    const std::size_t size =
        (loaded.decoded.sound ? loaded.decoded.sound->bytes() : 0) + std::size_t(loaded.key.size()) * 2 + 64;
    // A sound too large to keep beside the others (a long MIDI tune) is played, not kept.
    if (size > m_budget / 2)
        return;
    m_entries.push_front({loaded.path, loaded.key, loaded.decoded, size});
    m_bytes += size;
    trim();
}

void PcmCache::trim()
{
    while (m_bytes > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.back().bytes;
        m_entries.pop_back();
    }
}

} // namespace audio
