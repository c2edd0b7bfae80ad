#include "audio/media/PcmEngine.h"

#include <algorithm>
#include <climits>

namespace audio {

namespace {

qint64 framesToMs(std::int64_t frames)
{
    return frames * 1000 / PcmSound::kRate;
}

} // namespace

PcmEngine::PcmEngine()
    : m_device([this](std::int16_t *out, int frames) { return mix(out, frames); },
               [this] {
                   // Plays armed while the device's state was another are armed again for this one.
                   QMetaObject::invokeMethod(
                       this,
                       [this] {
                           for (int i = 0; i < kMaxVoices; ++i)
                               if (m_voices[std::size_t(i)].activeId)
                                   armGuard(i);
                       },
                       Qt::QueuedConnection);
               })
{
    m_clock.start();
    m_accumulator.assign(std::size_t(AudioDevice::kBlockFrames) * PcmSound::kChannels * 4, 0);
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice &v = m_voices[std::size_t(i)];
        v.guard.setSingleShot(true);
        v.guard.setTimerType(Qt::PreciseTimer);
        connect(&v.guard, &QTimer::timeout, this, [this, i] { guardFired(i); });
    }
}

PcmEngine::~PcmEngine() = default;

bool PcmEngine::deviceWell() const
{
    return m_device.usable() && m_device.sinceRenderMs() < kStallMarginMs;
}

void PcmEngine::guardFired(int i)
{
    Voice &voice = m_voices[std::size_t(i)];
    if (!voice.activeId)
        return;
    if (deviceWell()) {
        // The device is well. Late, as on a busy machine: it is given the rest of the play;
        // its last sample mixed (its end not yet collected): the play is over.
        std::unique_lock lock(m_mixMutex);
        const std::int64_t left = voice.mixing ? framesLeft(voice) : 0;
        lock.unlock();
        if (left > 0) {
            voice.endsAtMs = m_clock.elapsed() + framesToMs(left);
            armGuard(i);
        } else {
            finish(i, voice.activeId, End::Played);
        }
        return;
    }
    if (m_device.usable()) {
        // The device did not play it out in time: it is gone or stuck, and is opened afresh, in the
        // background. The play is over for the window, as a real device's would be.
        ++m_stalled;
        m_device.reopen();
    }
    {
        std::lock_guard lock(m_mixMutex);
        voice.mixing = false;
    }
    finish(i, voice.activeId, End::Played);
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

void PcmEngine::armGuard(int voice)
{
    Voice &v = m_voices[std::size_t(voice)];
    const qint64 left = std::max<qint64>(0, v.endsAtMs - m_clock.elapsed());
    // Without a device the guard is the play's end itself.
    v.guard.start(int(
        std::min<qint64>(m_device.usable() ? left + m_device.latencyMs() + kStallMarginMs : left, INT_MAX)));
}

std::uint64_t PcmEngine::play(int voice, PcmPtr sound)
{
    if (voice < 0 || voice >= kMaxVoices || !sound)
        return 0;
    m_device.want();
    Voice &v = m_voices[std::size_t(voice)];
    const std::uint64_t id = ++m_nextId;
    std::vector<PcmPtr> old{std::move(sound)};
    {
        // Mixed from its start once the device asks for samples, which it may do only after opening.
        std::lock_guard lock(m_mixMutex);
        std::swap(v.parts, old);
        v.part = 0;
        v.pos = 0;
        v.id = id;
        v.mixing = true;
    }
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
    m_device.want();
    const qint64 length = framesToMs(sound->frames());
    std::vector<PcmPtr> played;
    bool wasMixing = false;
    {
        std::lock_guard lock(m_mixMutex);
        // The parts already played are let go here, not on the audio thread: a long play appended
        // piece by piece holds only what is still to come.
        played.assign(std::make_move_iterator(v.parts.begin()),
                      std::make_move_iterator(v.parts.begin() + std::ptrdiff_t(v.part)));
        v.parts.erase(v.parts.begin(), v.parts.begin() + std::ptrdiff_t(v.part));
        v.part = 0;
        wasMixing = v.mixing;
        v.parts.push_back(std::move(sound));
        if (!wasMixing) {
            // It came after the voice had run dry: it starts now, a little late.
            v.part = v.parts.size() - 1;
            v.pos = 0;
            v.mixing = true;
        }
    }
    const qint64 now = m_clock.elapsed();
    v.endsAtMs = !wasMixing || v.endsAtMs < now ? now + length : v.endsAtMs + length;
    armGuard(voice);
    return v.activeId;
}

void PcmEngine::stop(int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    Voice &v = m_voices[std::size_t(voice)];
    std::vector<PcmPtr> old;
    {
        std::lock_guard lock(m_mixMutex);
        v.mixing = false;
        std::swap(v.parts, old);
    }
    old.clear();
    if (v.activeId)
        finish(voice, v.activeId, End::Cut);
}

void PcmEngine::setGain(int voice, float gain)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    std::lock_guard lock(m_mixMutex);
    m_voices[std::size_t(voice)].gainQ15 = int(std::clamp(gain, 0.0f, 1.0f) * float(1 << 15));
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
        if (!mixedToEnd(voice, id) || m_voices[std::size_t(voice)].activeId != id)
            continue;
        // The last sample is heard once the device has played what it holds.
        QTimer::singleShot(m_device.latencyMs(), Qt::PreciseTimer, this, [this, voice, id] {
            if (mixedToEnd(voice, id))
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

bool PcmEngine::mixedToEnd(int voice, std::uint64_t id)
{
    // Still the play whose end was mixed, and nothing was appended to it since.
    std::lock_guard lock(m_mixMutex);
    const Voice &v = m_voices[std::size_t(voice)];
    return v.id == id && !v.mixing;
}

bool PcmEngine::mix(std::int16_t *out, int frames)
{
    std::lock_guard lock(m_mixMutex);
    const std::size_t samples = std::size_t(frames) * PcmSound::kChannels;
    if (m_accumulator.size() < samples)
        m_accumulator.resize(samples); // only if the device asks for more than it said
    std::fill_n(m_accumulator.begin(), samples, 0);
    bool anyDone = false, heard = false;
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice &v = m_voices[std::size_t(i)];
        heard = heard || v.mixing;
        std::int64_t f = 0;
        while (v.mixing && f < frames) {
            const PcmSound &sound = *v.parts[v.part];
            const std::int64_t n = std::min<std::int64_t>(frames - f, sound.frames() - v.pos);
            const std::int16_t *src = sound.samples.data() + v.pos * sound.channels;
            std::int32_t *dst = m_accumulator.data() + f * PcmSound::kChannels;
            if (sound.channels == 1) {
                for (std::int64_t s = 0; s < n; ++s) {
                    const std::int32_t heard = (std::int32_t(src[s]) * v.gainQ15) >> 15;
                    dst[2 * s] += heard;
                    dst[2 * s + 1] += heard;
                }
            } else {
                for (std::int64_t s = 0; s < n * PcmSound::kChannels; ++s)
                    dst[s] += (std::int32_t(src[s]) * v.gainQ15) >> 15;
            }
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
    return heard;
}

} // namespace audio
