#include "audio/media/EngineSoundBackend.h"

#include "audio/LocalWait.h"

#include <QFileInfo>

#include <algorithm>

namespace audio {

namespace {

qint64 framesToMs(std::int64_t frames)
{
    return frames * 1000 / PcmSound::kRate;
}

} // namespace

SoundEngine::SoundEngine(std::size_t cacheBudget) : cache(cacheBudget)
{
    // Files are read on pooled threads, which glibc gives arenas of their own. It raises its thresholds
    // after every large block freed and never gives back the free end of such an arena below them, so
    // the buffers of one read would stay resident for good: fixed ones hand them back. And the threads
    // started from here on (the readers, the device's) share one arena rather than keep free memory
    // apart in one each; none allocates while it mixes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
}

PcmStream::PcmStream(SoundEngine &engine, int voice, std::shared_ptr<PcmReader> reader,
                     std::function<void(std::uint64_t)> started)
    : m_engine(engine), m_voice(voice), m_reader(std::move(reader)), m_started(std::move(started)),
      m_durationMs(std::max<qint64>(0, framesToMs(m_reader->frames())))
{
    m_next.setSingleShot(true);
    QObject::connect(&m_next, &QTimer::timeout, [this] { readNext(); });
    readNext();
}

PcmStream::~PcmStream()
{
    // A piece being read is dropped when it arrives.
    m_alive.reset();
}

void PcmStream::readNext()
{
    const std::weak_ptr<bool> alive = m_alive;
    runInBackground<PcmPtr>(
        &m_engine.engine, [reader = m_reader] { return reader->read(PcmSound::kRate * kPieceMs / 1000); },
        [this, alive](PcmPtr piece) {
            if (!alive.expired())
                arrived(std::move(piece));
        });
}

void PcmStream::arrived(PcmPtr piece)
{
    if (!piece) {
        // The end of the file (or of what could be read of it).
        if (!m_play && m_started)
            m_started(0);
        return;
    }
    m_fedMs += framesToMs(piece->frames());
    if (!m_play) {
        m_play = m_engine.engine.play(m_voice, std::move(piece));
        m_sinceStart.start();
        if (m_started)
            m_started(m_play);
    } else if (m_engine.engine.isPlaying(m_play)) {
        m_engine.engine.append(m_voice, std::move(piece));
    } else {
        return; // cut, or stopped
    }
    m_next.start(int(std::clamp<qint64>(m_fedMs - m_sinceStart.elapsed() - kAheadMs, 0, kPieceMs)));
}

EngineSoundBackend::EngineSoundBackend(std::shared_ptr<SoundEngine> engine) : m_engine(std::move(engine))
{
}

EngineSoundBackend::~EngineSoundBackend()
{
    m_alive.reset();
    for (auto &[alias, ch] : m_channels) {
        ch.stream.reset();
        m_engine->engine.stop(ch.voice);
    }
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

QString EngineSoundBackend::lastError(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() ? QString() : it->second.error;
}

bool EngineSoundBackend::playing(const QString &alias) const
{
    return m_engine->engine.isPlaying(lastPlay(alias));
}

bool EngineSoundBackend::loading(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it != m_channels.end() && it->second.loading;
}

void EngineSoundBackend::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    ++ch->request;
    ch->stream.reset();
    ch->streamStarting = false;
    m_engine->engine.stop(ch->voice);
    ch->open = false;
    ch->loading = false;
    ch->playWhenRead = false;
    ch->sound.reset();
    ch->reader.reset();
}

bool EngineSoundBackend::open(const QString &path, DeviceType type, const QString &alias)
{
    Channel &ch = m_channels[alias];
    if (ch.voice < 0)
        ch.voice = m_engine->engine.newVoice();
    if (ch.voice < 0) {
        ch.error = QStringLiteral("no voice left for %1").arg(alias);
        return false;
    }
    ++ch.request;
    ch.stream.reset();
    ch.path = QFileInfo(path).absoluteFilePath();
    ch.type = type;
    ch.key = PcmCache::keyOf(path, type);
    ch.error.clear();
    ch.sound.reset();
    ch.reader.reset();
    ch.playWhenRead = false;
    ch.loading = false;
    if (const Decoded *kept = m_engine->cache.find(path, type)) {
        ch.error = kept->error;
        ch.sound = kept->sound;
        ch.open = ch.sound != nullptr;
        return ch.open;
    }
    ch.open = true;
    ch.loading = true;
    if (!m_engine->cache.loading().count(ch.key))
        read(ch.path, type);
    return true;
}

void EngineSoundBackend::read(const QString &path, DeviceType type)
{
    const QString key = PcmCache::keyOf(path, type);
    m_engine->cache.loading().insert(key);
    const std::size_t streamFrom = m_engine->cache.streamFromBytes();
    runInBackground<PcmCache::Loaded>(
        &m_engine->engine,
        [path, type, streamFrom, key] {
            PcmCache::Loaded loaded = PcmCache::load(path, type, streamFrom);
            // Told under the key it was asked for, which those waiting for it hold; a file changed
            // meanwhile is then not kept (the cache sees the key is no longer the file's).
            loaded.key = key;
            return loaded;
        },
        [this, alive = std::weak_ptr<bool>(m_alive),
         weak = std::weak_ptr<SoundEngine>(m_engine)](PcmCache::Loaded loaded) {
            if (!alive.expired())
                arrived(std::move(loaded));
            else if (const std::shared_ptr<SoundEngine> engine = weak.lock())
                engine->cache.put(loaded);
        });
}

void EngineSoundBackend::arrived(PcmCache::Loaded loaded)
{
    m_engine->cache.put(loaded);
    if (m_problems)
        m_problems(loaded.path, loaded.decoded.error);
    bool readerTaken = false;
    for (auto &[alias, ch] : m_channels) {
        if (!ch.open || !ch.loading || ch.key != loaded.key)
            continue;
        if (loaded.stream && readerTaken) {
            // Another channel on the same long file reads it with a reader of its own.
            if (!m_engine->cache.loading().count(ch.key))
                read(ch.path, ch.type);
            continue;
        }
        ch.loading = false;
        ch.error = loaded.decoded.error;
        ch.sound = loaded.decoded.sound;
        ch.reader = loaded.stream;
        readerTaken = readerTaken || loaded.stream;
        const bool play = ch.playWhenRead;
        ch.playWhenRead = false;
        if (!ch.sound && !ch.reader)
            ch.open = false;
        else if (play)
            begin(alias, ch);
    }
    wakeWaits();
}

void EngineSoundBackend::wakeWaits()
{
    // A copy: a wait that ends may take itself off the list.
    const std::vector<LocalWait *> waits = m_waits;
    for (LocalWait *wait : waits)
        wait->wake();
}

void EngineSoundBackend::start(const QString &alias, Channel &ch)
{
    ++ch.request;
    ch.stream.reset();
    ch.streamStarting = false;
    if (ch.loading)
        ch.playWhenRead = true;
    else
        begin(alias, ch);
}

void EngineSoundBackend::begin(const QString &alias, Channel &ch)
{
    if (ch.sound) {
        ch.lastPlay = m_engine->engine.play(ch.voice, ch.sound);
        return;
    }
    if (!ch.reader) {
        // A long file's reader plays once: the next play reads the file afresh.
        ch.loading = true;
        ch.playWhenRead = true;
        if (!m_engine->cache.loading().count(ch.key))
            read(ch.path, ch.type);
        return;
    }
    m_engine->engine.stop(ch.voice);
    ch.lastPlay = 0;
    ch.streamStarting = true;
    ch.stream = std::make_unique<PcmStream>(*m_engine, ch.voice, std::move(ch.reader),
                                            [this, alias](std::uint64_t id) {
                                                if (Channel *c = find(alias)) {
                                                    c->lastPlay = id;
                                                    c->streamStarting = false;
                                                }
                                                wakeWaits();
                                            });
}

void EngineSoundBackend::playToEnd(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    start(alias, *ch);
    const std::uint64_t request = ch->request;
    PcmEngine &engine = m_engine->engine;
    // Only the request is looked at from here on: a nested play on this channel cuts this one, and
    // the wait ends with it.
    const auto mine = [this, alias, request]() -> Channel * {
        Channel *c = find(alias);
        return c && c->request == request ? c : nullptr;
    };
    LocalWait wait;
    m_waits.push_back(&wait);
    wait.wakeOn(&engine, &PcmEngine::ended);
    // First until it plays (the file read, a long one's first piece), then until it has been heard.
    wait.until(
        [&mine] {
            const Channel *c = mine();
            return !c || (!c->loading && !c->streamStarting);
        },
        kHangGuardMs);
    if (const Channel *c = mine()) {
        const qint64 length = c->sound ? c->sound->durationMs() : c->stream ? c->stream->durationMs() : 0;
        const std::uint64_t id = c->lastPlay;
        wait.until([&mine, &engine, id] { return !mine() || !engine.isPlaying(id); },
                   int(std::min<qint64>(length + kHangGuardMs, INT_MAX)));
    }
    m_waits.erase(std::find(m_waits.begin(), m_waits.end(), &wait));
}

void EngineSoundBackend::prepare(const QList<std::pair<QString, DeviceType>> &files)
{
    for (const auto &[path, type] : files)
        if (!m_engine->cache.has(path, type))
            read(QFileInfo(path).absoluteFilePath(), type);
}

void EngineSoundBackend::stop(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    ch->stream.reset();
    ch->streamStarting = false;
    ch->playWhenRead = false;
    m_engine->engine.stop(ch->voice);
}

void EngineSoundBackend::play(const QString &alias)
{
    if (Channel *ch = find(alias))
        start(alias, *ch);
}

} // namespace audio
