#include "audio/media/PcmCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace audio {

namespace {

QString keyOf(const QFileInfo &info, DeviceType type)
{
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch()) + u'|' + QString::number(int(type));
}

Decoded readAndDecode(const QFileInfo &info, DeviceType type)
{
    if (info.size() > PcmCache::kMaxFileBytes)
        return {nullptr, QStringLiteral("the file is too large for a sound (%1 bytes)").arg(info.size())};
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {nullptr, file.errorString()};
    return decodeSound(bytes, type);
}

} // namespace

Decoded PcmCache::get(const QString &path, DeviceType type)
{
    const QFileInfo info(path);
    const QString key = keyOf(info, type);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->decoded;
        }
    }
    // An older version of the file is no longer wanted.
    const QString absolute = info.absoluteFilePath();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->path == absolute) {
            m_bytes -= it->bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_decodes;
    Decoded decoded = readAndDecode(info, type);
    const std::size_t size = (decoded.sound ? decoded.sound->bytes() : 0) + std::size_t(key.size()) * 2 + 64;
    // A sound too large to keep beside the others is played, not kept.
    if (size <= m_budget / 2) {
        m_entries.push_front({absolute, key, decoded, size});
        m_bytes += size;
        trim();
    }
    return decoded;
}

void PcmCache::trim()
{
    while (m_bytes > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.back().bytes;
        m_entries.pop_back();
    }
}

} // namespace audio
