#pragma once

#include "audio/MediaModule.h"
#include "audio/media/EngineSoundBackend.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <deque>
#include <map>
#include <memory>
#include <optional>

// Open JTalk's spoken lines on the PCM engine, on a voice of their own beside the four channels.
namespace audio {

class EngineLinePlayer : public LinePlayer {
public:
    explicit EngineLinePlayer(std::shared_ptr<SoundEngine> engine);
    ~EngineLinePlayer() override;

    void setEventHandler(std::function<void(Event)> handler) override;
    void play(const QString &file) override;
    void preload(const QString &file) override;
    void forget(const QString &file) override;
    void append(const QString &file, LinePart part) override;
    void stop() override;
    void setVolume(float volume) override;

    // The samples of a part of a spoken line's file (without the silence before it), in the engine's
    // format. Null when the file is not a WAV file.
    static PcmPtr readLine(const QString &file, LinePart part = {});

private:
    // The frames of a file's samples a line keeps: from `first` (faded in over `fadeIn`) up to `last`
    // (faded out over `fadeOut`).
    struct Span {
        std::int64_t first = 0;
        std::int64_t last = 0;
        std::int64_t fadeIn = 0;
        std::int64_t fadeOut = 0;
    };
    static Span spanOf(const NativePcm &whole, LinePart part);
    // A part of a line's file as the file holds it (mono at the rate it was made).
    static NativePtr lineOf(const QString &file, LinePart part);
    void tell(Event event);
    void readNextPiece();

    std::shared_ptr<SoundEngine> m_engine;
    int m_voice = -1;
    std::uint64_t m_play = 0;
    // Since the last piece played to its end: a late piece keeps only what is left of its pause.
    QElapsedTimer m_sinceEnded;
    std::function<void(Event)> m_handler;
    QMetaObject::Connection m_ended;
    // Lines read ahead (none while being read), as preload() named them: where each begins in its file.
    std::map<QString, std::optional<Span>> m_preloaded;
    std::unique_ptr<PcmStream> m_stream; // the line being played from what was decoded ahead
    // Parts handed to append(), read in order on a worker thread; the first is being read.
    struct Piece {
        QString file;
        LinePart part;
    };
    std::deque<Piece> m_pieces;
    bool m_readingPiece = false;
    int m_generation = 0; // counts stops: a piece read for a line stopped since is dropped
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace audio
