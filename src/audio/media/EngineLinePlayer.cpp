/*
 * Plays lines on one voice of a shared PCM engine, either a single file or pieces queued one after
 * another. play streams a preloaded file from where its sound begins and otherwise reads the whole
 * line first; append has pieces read in the background and added to the voice in order. m_play
 * holds the id whose end counts, and the engine's ended signal becomes Ended or Late after a
 * comparison with it. stop resets this state and raises m_generation, so that piece reads still
 * under way are ignored when they finish.
 */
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
                                   // Each append replaces m_play, so the end of an earlier piece
                                   // or of an inserted silence is dropped; only the latest id
                                   // reports.
                                   if (voice != m_voice || id != m_play || how != PcmEngine::End::Played)
                                       return;
                                   m_play = 0;
                                   m_sinceEnded.start();
                                   // A piece still being read goes on the line: it has not ended.
                                   tell(m_pieces.empty() ? Event::Ended : Event::Late);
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
// Kept of the quiet part before a line's first sound, so that no breath is lost, faded in.
constexpr int kMarginMs = 30;
// A sound cut short is faded out, so that the cut is not heard as a click.
constexpr int kCutFadeMs = 10;

} // namespace

EngineLinePlayer::Span EngineLinePlayer::spanOf(const NativePcm &whole, LinePart part)
{
    // 64-bit arithmetic keeps long times from overflowing, and the clamp keeps a time past the end
    // inside the file. 30 ms at 48000 Hz is frame 1440.
    const auto frameAt = [&](int ms) {
        return std::clamp<std::int64_t>(std::int64_t(ms) * whole.rate / 1000, 0, whole.frames());
    };
    Span span;
    span.last = part.toMs < 0 ? whole.frames() : frameAt(part.toMs);
    if (part.fromMs < 0) {
        std::int64_t first = 0;
        // Only the first channel is tested. With sound from frame 10000 at 48000 Hz the span
        // starts at 10000 - 1440 = 8560; in a silent file the loop stops at span.last.
        while (first < span.last &&
               std::abs(int(whole.samples[std::size_t(first * whole.channels)])) < kSilence)
            ++first;
        span.fadeIn = frameAt(kMarginMs);
        span.first = std::max<std::int64_t>(0, first - span.fadeIn);
    } else {
        span.first = std::min(frameAt(part.fromMs), span.last);
    }
    if (part.fadeOut)
        span.fadeOut = frameAt(kCutFadeMs);
    return span;
}

NativePtr EngineLinePlayer::lineOf(const QString &file, LinePart part)
{
    QString error;
    const std::shared_ptr<NativePcm> whole = PcmReader::readNativeFile(file, error);
    if (!whole)
        return nullptr;
    const int channels = whole->channels;
    const Span span = spanOf(*whole, part);
    auto line = std::make_shared<NativePcm>();
    line->channels = channels;
    line->rate = whole->rate;
    line->samples.assign(whole->samples.begin() + std::ptrdiff_t(span.first * channels),
                         whole->samples.begin() + std::ptrdiff_t(span.last * channels));
    const std::int64_t kept = span.last - span.first;
    std::int16_t *pcm = line->samples.data();
    // The gain is f / fadeIn, 0 at the first frame. Bounding by kept covers lines shorter than the
    // fade, and a zero fade skips the loop and so the division.
    for (std::int64_t f = 0; f < std::min(span.fadeIn, kept); ++f)
        for (int c = 0; c < channels; ++c)
            pcm[f * channels + c] = std::int16_t(pcm[f * channels + c] * f / span.fadeIn);
    // Counted back from the end, so the very last frame becomes 0.
    for (std::int64_t f = 0; f < std::min(span.fadeOut, kept); ++f)
        for (int c = 0; c < channels; ++c)
            pcm[(kept - 1 - f) * channels + c] =
                std::int16_t(pcm[(kept - 1 - f) * channels + c] * f / span.fadeOut);
    return line;
}

PcmPtr EngineLinePlayer::readLine(const QString &file, LinePart part)
{
    const NativePtr native = lineOf(file, part);
    const std::unique_ptr<PcmReader> reader = native ? PcmReader::fromMemory(native) : nullptr;
    if (!reader)
        return nullptr;
    auto line = std::make_shared<PcmSound>();
    line->channels = reader->channels();
    while (const PcmPtr piece = reader->read(PcmSound::kRate))
        line->samples.insert(line->samples.end(), piece->samples.begin(), piece->samples.end());
    return line;
}

void EngineLinePlayer::preload(const QString &file)
{
    if (m_preloaded.count(file))
        return;
    // The empty entry marks the read as started, so a second call does not repeat it. After a
    // failed read it stays empty and play reads the whole line, until forget allows another try.
    m_preloaded[file] = std::nullopt;
    const std::weak_ptr<bool> alive = m_alive;
    // Only where the line's sound begins is kept: its samples stay in the file, which is kept until
    // the line is forgotten, and are read from there as it plays.
    runInBackground<std::optional<Span>>(
        &m_engine->engine,
        [file]() -> std::optional<Span> {
            QString error;
            const std::shared_ptr<NativePcm> whole = PcmReader::readNativeFile(file, error);
            if (!whole)
                return std::nullopt;
            return spanOf(*whole, {});
        },
        [this, alive, file](std::optional<Span> span) {
            if (alive.expired())
                return;
            // The entry may have been forgotten during the read; finding it instead of using
            // operator[] keeps it from coming back.
            const auto it = m_preloaded.find(file);
            if (it != m_preloaded.end())
                it->second = span;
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
    if (preloaded != m_preloaded.end() && preloaded->second && m_voice >= 0) {
        // Made into the engine's format as it plays, a few seconds ahead.
        QString error;
        if (std::unique_ptr<PcmReader> reader =
                PcmReader::openFrom(file, preloaded->second->first, preloaded->second->fadeIn, error)) {
            m_stream =
                std::make_unique<PcmStream>(*m_engine, m_voice, std::move(reader), [this](std::uint64_t id) {
                    if (id)
                        m_play = id;
                    else
                        tell(Event::Failed);
                });
            return;
        }
    }
    const PcmPtr line = readLine(file);
    if (!line || m_voice < 0) {
        tell(Event::Failed);
        return;
    }
    m_play = m_engine->engine.play(m_voice, line);
}

void EngineLinePlayer::append(const QString &file, LinePart part)
{
    m_pieces.push_back({file, part});
    readNextPiece();
}

void EngineLinePlayer::readNextPiece()
{
    // One at a time, in order, off the window thread.
    if (m_readingPiece || m_pieces.empty())
        return;
    // The piece stays at the front of the queue until it is read; that is how the ended handler
    // knows to say Late instead of Ended.
    m_readingPiece = true;
    runInBackground<PcmPtr>(
        &m_engine->engine, [piece = m_pieces.front()] { return readLine(piece.file, piece.part); },
        [this, alive = std::weak_ptr<bool>(m_alive), generation = m_generation](PcmPtr piece) {
            // After stop, the queue may hold new pieces and another read may be running; an old
            // result would pop the wrong one.
            if (alive.expired() || generation != m_generation)
                return;
            m_readingPiece = false;
            const int silenceMs = m_pieces.front().part.silenceBeforeMs;
            m_pieces.pop_front();
            if (!piece || m_voice < 0) {
                m_pieces.clear();
                tell(Event::Failed);
                return;
            }
            const bool playing = m_engine->engine.isPlaying(m_play);
            // With silenceBeforeMs 300, a voice still playing gets 300 ms; one that ended 120 ms
            // ago gets 180, and one that ended 400 ms ago none. If nothing is playing and nothing
            // has ended since stop, there is no pause either.
            const int pause = std::max(0, playing                  ? silenceMs
                                          : m_sinceEnded.isValid() ? silenceMs - int(m_sinceEnded.elapsed())
                                                                   : 0);
            if (pause > 0) {
                auto silence = std::make_shared<PcmSound>();
                // Frames are worked out first and samples after, so the silence is whole frames:
                // 180 ms at 44100 Hz is 7938 frames, 15876 stereo samples.
                silence->samples.assign(std::size_t(pause) * PcmSound::kRate / 1000 * PcmSound::kChannels, 0);
                m_play = m_engine->engine.append(m_voice, std::move(silence));
            }
            if (!piece->samples.empty())
                m_play = m_engine->engine.append(m_voice, std::move(piece));
            readNextPiece();
        });
}

void EngineLinePlayer::stop()
{
    m_stream.reset();
    m_pieces.clear();
    m_readingPiece = false;
    ++m_generation;
    m_play = 0;
    // Otherwise the first piece of the next line would count its silence from the end of the old
    // one.
    m_sinceEnded.invalidate();
    m_engine->engine.stop(m_voice);
}

void EngineLinePlayer::setVolume(float volume)
{
    m_engine->engine.setGain(m_voice, volume);
}

} // namespace audio
