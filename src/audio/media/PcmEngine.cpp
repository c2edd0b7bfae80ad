#include "audio/media/PcmEngine.h"

#include <QCoreApplication>

#include <SDL.h>

#include <algorithm>

namespace audio {

namespace {

// 512 frames at 44.1 kHz: about 12 ms a block.
constexpr int kBlockFrames = 512;
// A device that failed to open is tried again after this long, not at every sound.
constexpr qint64 kReopenAfterMs = 3000;

qint64 framesToMs(std::int64_t frames)
{
    return frames * 1000 / PcmSound::kRate;
}

} // namespace

PcmEngine::PcmEngine()
{
    m_clock.start();
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice &v = m_voices[std::size_t(i)];
        v.guard.setSingleShot(true);
        v.guard.setTimerType(Qt::PreciseTimer);
        connect(&v.guard, &QTimer::timeout, this, [this, i] {
            Voice &voice = m_voices[std::size_t(i)];
            if (!voice.activeId)
                return;
            if (m_device && m_clock.elapsed() - m_lastMixMs.load() < kStallMarginMs) {
                // The device is well. Late, as on a busy machine: it is given the rest of the play;
                // its last sample mixed (its end not yet collected): the play is over.
                lock();
                const std::int64_t left = voice.mixing ? framesLeft(voice) : 0;
                unlock();
                if (left > 0) {
                    voice.endsAtMs = m_clock.elapsed() + framesToMs(left);
                    armGuard(i);
                } else {
                    finish(i, voice.activeId, End::Played);
                }
                return;
            }
            if (m_device) {
                // The device did not play it out in time: it is gone or stuck, and is opened afresh.
                ++m_stalled;
                closeDevice();
            }
            lock();
            voice.mixing = false;
            unlock();
            finish(i, voice.activeId, End::Played);
        });
    }
    // SDL must leave the program's signals alone; the stream is named after the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (!name.isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.constData());
    m_sdlReady = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_sdlReady)
        qWarning("sounds play silently: no audio system (%s)", SDL_GetError());
}

PcmEngine::~PcmEngine()
{
    closeDevice();
    if (m_sdlReady)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int PcmEngine::newVoice()
{
    for (int i = 0; i < kMaxVoices; ++i) {
        if (!m_voices[std::size_t(i)].used) {
            m_voices[std::size_t(i)].used = true;
            return i;
        }
    }
    return -1;
}

bool PcmEngine::ensureDevice()
{
    if (m_device && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED)
        closeDevice(); // the server went away; a new connection may find it again
    if (m_device || !m_sdlReady)
        return m_device != 0;
    const qint64 now = m_clock.elapsed();
    if (m_lastOpenTryMs >= 0 && now - m_lastOpenTryMs < kReopenAfterMs)
        return false;
    m_lastOpenTryMs = now;
    SDL_AudioSpec want{};
    want.freq = PcmSound::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = PcmSound::kChannels;
    want.samples = kBlockFrames;
    want.callback = &PcmEngine::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device wants; the mixer always sees its own format.
    m_accumulator.assign(std::size_t(kBlockFrames) * 2 * 4, 0);
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        qWarning("sounds play silently: no audio device (%s)", SDL_GetError());
        return false;
    }
    m_accumulator.assign(std::size_t(std::max<int>(have.samples, kBlockFrames)) * 2 * 4, 0);
    // The block being mixed and the one the server holds.
    m_latencyMs = int(2 * framesToMs(have.samples));
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void PcmEngine::closeDevice()
{
    if (!m_device)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_lastOpenTryMs = -1;
}

void PcmEngine::lock()
{
    if (m_device)
        SDL_LockAudioDevice(m_device);
}

void PcmEngine::unlock()
{
    if (m_device)
        SDL_UnlockAudioDevice(m_device);
}

void PcmEngine::armGuard(int voice)
{
    Voice &v = m_voices[std::size_t(voice)];
    const qint64 left = std::max<qint64>(0, v.endsAtMs - m_clock.elapsed());
    // Without a device the guard is the play's end itself.
    v.guard.start(int(std::min<qint64>(m_device ? left + m_latencyMs + kStallMarginMs : left, INT_MAX)));
}

std::uint64_t PcmEngine::play(int voice, PcmPtr sound)
{
    if (voice < 0 || voice >= kMaxVoices || !sound)
        return 0;
    ensureDevice();
    Voice &v = m_voices[std::size_t(voice)];
    const std::uint64_t id = ++m_nextId;
    std::vector<PcmPtr> old{std::move(sound)};
    lock();
    std::swap(v.parts, old);
    v.part = 0;
    v.pos = 0;
    v.id = id;
    v.mixing = m_device != 0;
    unlock();
    old.clear(); // what the voice played before is let go here, not on the audio thread
    const std::uint64_t cut = v.activeId;
    v.activeId = id;
    v.endsAtMs = m_clock.elapsed() + framesToMs(v.parts.front()->frames());
    armGuard(voice);
    if (cut)
        Q_EMIT ended(voice, cut, End::Cut);
    return id;
}

std::uint64_t PcmEngine::append(int voice, PcmPtr sound)
{
    if (voice < 0 || voice >= kMaxVoices || !sound)
        return 0;
    Voice &v = m_voices[std::size_t(voice)];
    if (!v.activeId)
        return play(voice, std::move(sound));
    const qint64 length = framesToMs(sound->frames());
    std::vector<PcmPtr> played;
    lock();
    // The parts already played are let go here, not on the audio thread: a long play appended
    // piece by piece holds only what is still to come.
    played.assign(std::make_move_iterator(v.parts.begin()),
                  std::make_move_iterator(v.parts.begin() + std::ptrdiff_t(v.part)));
    v.parts.erase(v.parts.begin(), v.parts.begin() + std::ptrdiff_t(v.part));
    v.part = 0;
    const bool wasMixing = v.mixing;
    if (!m_device) {
        v.parts.push_back(std::move(sound));
    } else if (wasMixing) {
        v.parts.push_back(std::move(sound));
    } else {
        // It came after the voice had run dry: it starts now, a little late.
        v.parts.push_back(std::move(sound));
        v.part = v.parts.size() - 1;
        v.pos = 0;
        v.mixing = true;
    }
    unlock();
    const qint64 now = m_clock.elapsed();
    v.endsAtMs = (m_device && !wasMixing) || v.endsAtMs < now ? now + length : v.endsAtMs + length;
    armGuard(voice);
    return v.activeId;
}

void PcmEngine::stop(int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    Voice &v = m_voices[std::size_t(voice)];
    std::vector<PcmPtr> old;
    lock();
    v.mixing = false;
    std::swap(v.parts, old);
    unlock();
    old.clear();
    if (v.activeId)
        finish(voice, v.activeId, End::Cut);
}

void PcmEngine::setGain(int voice, float gain)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    lock();
    m_voices[std::size_t(voice)].gainQ15 = int(std::clamp(gain, 0.0f, 1.0f) * float(1 << 15));
    unlock();
}

bool PcmEngine::isPlaying(std::uint64_t id) const
{
    if (!id)
        return false;
    return std::any_of(m_voices.begin(), m_voices.end(), [id](const Voice &v) { return v.activeId == id; });
}

void PcmEngine::finish(int voice, std::uint64_t id, End how)
{
    Voice &v = m_voices[std::size_t(voice)];
    if (v.activeId != id)
        return;
    v.activeId = 0;
    v.guard.stop();
    Q_EMIT ended(voice, id, how);
}

void PcmEngine::collect()
{
    m_collectPosted = false;
    std::vector<std::pair<int, std::uint64_t>> done;
    {
        std::lock_guard guard(m_doneMutex);
        done.swap(m_done);
    }
    for (const auto &[voice, id] : done) {
        Voice &v = m_voices[std::size_t(voice)];
        lock();
        // Still the play whose end was mixed, and nothing was appended to it since.
        const bool over = v.id == id && !v.mixing;
        unlock();
        if (!over || v.activeId != id)
            continue;
        // The last sample is heard once the device has played what it holds.
        QTimer::singleShot(m_latencyMs, Qt::PreciseTimer, this, [this, voice, id] {
            Voice &later = m_voices[std::size_t(voice)];
            lock();
            const bool still = later.id == id && !later.mixing;
            unlock();
            if (still)
                finish(voice, id, End::Played);
        });
    }
}

std::int64_t PcmEngine::framesLeft(const Voice &v)
{
    std::int64_t left = -v.pos;
    for (std::size_t p = v.part; p < v.parts.size(); ++p)
        left += v.parts[p]->frames();
    return left;
}

void PcmEngine::callback(void *user, std::uint8_t *stream, int len)
{
    static_cast<PcmEngine *>(user)->mix(reinterpret_cast<std::int16_t *>(stream),
                                        len / int(sizeof(std::int16_t) * PcmSound::kChannels));
}

void PcmEngine::mix(std::int16_t *out, int frames)
{
    m_lastMixMs = m_clock.elapsed();
    const std::size_t samples = std::size_t(frames) * PcmSound::kChannels;
    if (m_accumulator.size() < samples)
        m_accumulator.resize(samples); // only if the device asks for more than it said
    std::fill_n(m_accumulator.begin(), samples, 0);
    bool anyDone = false;
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice &v = m_voices[std::size_t(i)];
        std::int64_t f = 0;
        while (v.mixing && f < frames) {
            const PcmSound &sound = *v.parts[v.part];
            const std::int64_t n = std::min<std::int64_t>(frames - f, sound.frames() - v.pos);
            const std::int16_t *src = sound.samples.data() + v.pos * PcmSound::kChannels;
            std::int32_t *dst = m_accumulator.data() + f * PcmSound::kChannels;
            for (std::int64_t s = 0; s < n * PcmSound::kChannels; ++s)
                dst[s] += (std::int32_t(src[s]) * v.gainQ15) >> 15;
            f += n;
            v.pos += n;
            if (v.pos < sound.frames())
                continue;
            if (v.part + 1 < v.parts.size()) {
                ++v.part;
                v.pos = 0;
            } else {
                v.mixing = false;
                std::lock_guard guard(m_doneMutex);
                m_done.emplace_back(i, v.id);
                anyDone = true;
            }
        }
    }
    for (std::size_t s = 0; s < samples; ++s)
        out[s] = std::int16_t(std::clamp<std::int32_t>(m_accumulator[s], -32768, 32767));
    if (anyDone && !m_collectPosted.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { collect(); }, Qt::QueuedConnection);
}

} // namespace audio
