/*
 * Gives each alias a voice of the shared PCM engine and plays sounds from the shared cache on it.
 * Opening an alias fetches its sound and, the first time, its voice; playing, waiting and stopping
 * then act on that voice and do nothing for an alias that is not open. Files can be decoded ahead
 * on pool threads, and their results are handed back to the thread of the engine object before
 * they enter the cache.
 */
#include "audio/media/EngineSoundBackend.h"

#include "audio/LocalWait.h"

#include <QPointer>
#include <QThreadPool>

namespace audio {

EngineSoundBackend::EngineSoundBackend(std::shared_ptr<SoundEngine> engine) : m_engine(std::move(engine))
{
}

EngineSoundBackend::~EngineSoundBackend()
{
    for (auto &[alias, ch] : m_channels)
        m_engine->engine.stop(ch.voice);
}

// A closed channel counts as missing here, though it stays in the map with its voice and its last
// play.
EngineSoundBackend::Channel *EngineSoundBackend::find(const QString &alias)
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() || !it->second.open ? nullptr : &it->second;
}

std::uint64_t EngineSoundBackend::lastPlay(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() ? 0 : it->second.lastPlay;
}

bool EngineSoundBackend::playing(const QString &alias) const
{
    return m_engine->engine.isPlaying(lastPlay(alias));
}

void EngineSoundBackend::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    m_engine->engine.stop(ch->voice);
    // The voice stays with the alias, so opening it again takes no new one from the engine.
    ch->open = false;
    ch->sound.reset();
}

bool EngineSoundBackend::open(const QString &path, DeviceType type, const QString &alias)
{
    const Decoded decoded = m_engine->cache.get(path, type);
    m_lastError = decoded.error;
    if (!decoded.sound)
        return false;
    // Reached only with a decoded sound: a file that cannot be decoded leaves the channel as it
    // was, still open if it was open.
    Channel &ch = m_channels[alias];
    if (ch.voice < 0)
        ch.voice = m_engine->engine.newVoice();
    if (ch.voice < 0) {
        m_lastError = QStringLiteral("no voice left for %1").arg(alias);
        return false;
    }
    ch.sound = decoded.sound;
    ch.open = true;
    return true;
}

void EngineSoundBackend::playToEnd(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    PcmEngine &engine = m_engine->engine;
    const std::uint64_t id = engine.play(ch->voice, ch->sound);
    ch->lastPlay = id;
    // A sound of 2500 ms is waited for at most 12500 ms.
    const qint64 bound = ch->sound->durationMs() + kHangGuardMs;
    // Only the id is looked at from here on: a nested play on this channel cuts this one, and
    // the wait ends with it.
    LocalWait wait;
    wait.wakeOn(&engine, &PcmEngine::ended);
    wait.until([&engine, id] { return !engine.isPlaying(id); }, int(std::min<qint64>(bound, INT_MAX)));
}

void runInBackground(QObject *context, std::function<PcmCache::Loaded()> work,
                     std::function<void(PcmCache::Loaded)> done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        PcmCache::Loaded loaded = work();
        if (guard)
            QMetaObject::invokeMethod(
                guard, [guard, done, loaded = std::move(loaded)]() mutable { done(std::move(loaded)); },
                Qt::QueuedConnection);
    });
}

void EngineSoundBackend::prepare(const QList<std::pair<QString, DeviceType>> &files)
{
    // Held weakly, so that a decode still under way does not keep the engine alive; if it is gone
    // by then, the result is dropped.
    const std::weak_ptr<SoundEngine> weak = m_engine;
    for (const auto &[path, type] : files) {
        PcmCache &cache = m_engine->cache;
        if (cache.has(path, type))
            continue;
        // Entered before the work starts: has() then finds the key, and a file listed twice is
        // decoded once.
        cache.loading().insert(PcmCache::keyOf(path, type));
        runInBackground(
            &m_engine->engine, [path = path, type = type] { return PcmCache::load(path, type); },
            [weak](PcmCache::Loaded loaded) {
                if (const std::shared_ptr<SoundEngine> engine = weak.lock())
                    engine->cache.put(std::move(loaded));
            });
    }
}

void EngineSoundBackend::stop(const QString &alias)
{
    if (Channel *ch = find(alias))
        m_engine->engine.stop(ch->voice);
}

void EngineSoundBackend::play(const QString &alias)
{
    if (Channel *ch = find(alias))
        ch->lastPlay = m_engine->engine.play(ch->voice, ch->sound);
}

} // namespace audio
