/*
 * Keeps decoded sounds in a list ordered by last use, each under a key that changes when its file
 * does. A lookup that misses reads and decodes on the spot; results made on another thread come in
 * through put(), which drops those that are out of date or already there. Both ways end in keep(),
 * which holds the byte count equal to the sum of the entries' sizes and trims from the back.
 */
#include "audio/media/PcmCache.h"

#include <QDateTime>
#include <QFile>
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

PcmCache::Loaded PcmCache::load(const QString &path, DeviceType type)
{
    const QFileInfo info(path);
    // The key is taken before the file is read, so a change during the read shows as a different
    // key in put().
    Loaded loaded{info.absoluteFilePath(), type, keyOf(path, type), {}};
    if (info.size() > kMaxFileBytes) {
        loaded.decoded.error =
            QStringLiteral("the file is too large for a sound (%1 bytes)").arg(info.size());
        return loaded;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.decoded.error = file.errorString();
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loaded.decoded.error = file.errorString();
        return loaded;
    }
    loaded.decoded = decodeSound(bytes, type);
    return loaded;
}

bool PcmCache::has(const QString &path, DeviceType type) const
{
    const QString key = keyOf(path, type);
    return m_loading.count(key) ||
           std::any_of(m_entries.begin(), m_entries.end(), [&key](const Entry &e) { return e.key == key; });
}

Decoded PcmCache::get(const QString &path, DeviceType type)
{
    const QString key = keyOf(path, type);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            // Moves the node to the front without copying it; the iterator stays valid for the
            // next line.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->decoded;
        }
    }
    Loaded loaded = load(path, type);
    ++m_decodes;
    // Copied first, because keep() takes the rest over and may not store it.
    Decoded decoded = loaded.decoded;
    keep(std::move(loaded));
    return decoded;
}

void PcmCache::put(Loaded loaded)
{
    m_loading.erase(loaded.key);
    // Changed while it was read, or decoded meanwhile here: what is kept stands.
    if (keyOf(loaded.path, loaded.type) != loaded.key ||
        std::any_of(m_entries.begin(), m_entries.end(),
                    [&loaded](const Entry &e) { return e.key == loaded.key; }))
        return;
    ++m_decodes;
    keep(std::move(loaded));
}

void PcmCache::keep(Loaded loaded)
{
    // An older version of the file is no longer wanted.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->path == loaded.path) {
            m_bytes -= it->bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // A failed decode is kept too, so a broken file is not read again while it is unchanged. With
    // a key of 100 characters it counts as 0 + 200 + 64 = 264 bytes.
    const std::size_t size =
        (loaded.decoded.sound ? loaded.decoded.sound->bytes() : 0) + std::size_t(loaded.key.size()) * 2 + 64;
    // A sound too large to keep beside the others is played, not kept.
    if (size > m_budget / 2)
        return;
    m_entries.push_front({std::move(loaded.path), std::move(loaded.key), std::move(loaded.decoded), size});
    m_bytes += size;
    trim();
}

void PcmCache::trim()
{
    // The newest entry is at the front and is never dropped.
    while (m_bytes > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.back().bytes;
        m_entries.pop_back();
    }
}

} // namespace audio
