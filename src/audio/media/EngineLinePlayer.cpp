#include "audio/media/EngineLinePlayer.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>

namespace audio {

EngineLinePlayer::EngineLinePlayer(std::shared_ptr<SoundEngine> engine)
    : m_engine(std::move(engine)), m_voice(m_engine->engine.newVoice())
{
    m_ended = QObject::connect(&m_engine->engine, &PcmEngine::ended,
                               [this](int voice, std::uint64_t id, PcmEngine::End how) {
                                   if (voice != m_voice || id != m_play || how != PcmEngine::End::Played)
                                       return;
                                   m_play = 0;
                                   m_sinceEnded.start();
                                   tell(Event::Ended);
                               });
}

EngineLinePlayer::~EngineLinePlayer()
{
    QObject::disconnect(m_ended);
    m_handler = nullptr;
    m_engine->engine.stop(m_voice);
}

void EngineLinePlayer::tell(Event event)
{
    if (m_handler)
        m_handler(event);
}

void EngineLinePlayer::setEventHandler(std::function<void(Event)> handler)
{
    m_handler = std::move(handler);
}

namespace {

// Quieter than this is the synthesiser's silence (about -40 dB).
constexpr int kSilence = 330;
// Kept of the quiet part at a cut, so that no breath is lost, faded out so that the cut is not heard.
constexpr std::int64_t kMarginFrames = PcmSound::kRate * 30 / 1000;
constexpr std::int64_t kTailFrames = PcmSound::kRate * 60 / 1000;

bool loud(const PcmSound &sound, std::int64_t frame)
{
    return std::abs(int(sound.samples[std::size_t(frame) * 2])) >= kSilence;
}

} // namespace

PcmPtr EngineLinePlayer::readLine(const QString &file, bool trimEnd, int pauseMs)
{
    const Decoded decoded = decodeFile(file, DeviceType::WaveAudio);
    if (!decoded.sound)
        return nullptr;
    const PcmSound &whole = *decoded.sound;
    std::int64_t first = 0, last = whole.frames();
    while (first < last && !loud(whole, first))
        ++first;
    if (trimEnd) {
        while (last > first && !loud(whole, last - 1))
            --last;
        last = std::min(whole.frames(), last + kTailFrames);
    }
    first = std::max<std::int64_t>(0, first - kMarginFrames);
    auto line = std::make_shared<PcmSound>();
    const std::size_t pause =
        std::size_t(std::max(pauseMs, 0)) * PcmSound::kRate / 1000 * PcmSound::kChannels;
    line->samples.reserve(pause + std::size_t(last - first) * PcmSound::kChannels);
    line->samples.assign(pause, 0);
    line->samples.insert(line->samples.end(), whole.samples.begin() + first * PcmSound::kChannels,
                         whole.samples.begin() + last * PcmSound::kChannels);
    // Fade in over the margin before the first sound and out over the tail after the last.
    const std::int64_t kept = last - first;
    std::int16_t *pcm = line->samples.data() + pause;
    for (std::int64_t f = 0; f < std::min(kMarginFrames, kept); ++f)
        for (int c = 0; c < PcmSound::kChannels; ++c)
            pcm[f * PcmSound::kChannels + c] =
                std::int16_t(pcm[f * PcmSound::kChannels + c] * f / kMarginFrames);
    if (trimEnd) {
        for (std::int64_t f = 0; f < std::min(kTailFrames, kept); ++f) {
            std::int16_t *frame = pcm + (kept - 1 - f) * PcmSound::kChannels;
            for (int c = 0; c < PcmSound::kChannels; ++c)
                frame[c] = std::int16_t(frame[c] * f / kTailFrames);
        }
    }
    return line;
}

void EngineLinePlayer::preload(const QString &file)
{
    if (m_preloaded.count(file))
        return;
    m_preloaded[file] = nullptr;
    const std::weak_ptr<bool> alive = m_alive;
    runInBackground<PcmCache::Loaded>(
        &m_engine->engine,
        [file] {
            PcmCache::Loaded loaded;
            loaded.path = file;
            loaded.decoded.sound = readLine(file, false, 0);
            return loaded;
        },
        [this, alive](PcmCache::Loaded loaded) {
            if (alive.expired())
                return;
            const auto it = m_preloaded.find(loaded.path);
            if (it != m_preloaded.end())
                it->second = loaded.decoded.sound;
        });
}

void EngineLinePlayer::forget(const QString &file)
{
    m_preloaded.erase(file);
}

void EngineLinePlayer::play(const QString &file)
{
    stop();
    const auto preloaded = m_preloaded.find(file);
    const PcmPtr line =
        preloaded != m_preloaded.end() && preloaded->second ? preloaded->second : readLine(file, false, 0);
    if (!line || m_voice < 0) {
        tell(Event::Failed);
        return;
    }
    m_play = m_engine->engine.play(m_voice, line);
}

void EngineLinePlayer::append(const QString &file, int pauseMs)
{
    const bool playing = m_engine->engine.isPlaying(m_play);
    // The quiet edges kept at the cut (the tail of the piece before, the margin of this one) are part
    // of the silence heard.
    const int edges = int((kMarginFrames + kTailFrames) * 1000 / PcmSound::kRate);
    const int pause = std::max(0, playing                  ? pauseMs - edges
                                  : m_sinceEnded.isValid() ? pauseMs - edges - int(m_sinceEnded.elapsed())
                                                           : 0);
    const PcmPtr piece = readLine(file, true, pause);
    if (!piece || m_voice < 0) {
        tell(Event::Failed);
        return;
    }
    m_play = m_engine->engine.append(m_voice, piece);
}

void EngineLinePlayer::stop()
{
    m_play = 0;
    m_sinceEnded.invalidate();
    m_engine->engine.stop(m_voice);
}

void EngineLinePlayer::setVolume(float volume)
{
    m_engine->engine.setGain(m_voice, volume);
}

} // namespace audio
