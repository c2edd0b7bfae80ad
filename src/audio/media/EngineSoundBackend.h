#pragma once

#include "audio/SoundBackend.h"
#include "audio/media/PcmCache.h"
#include "audio/media/PcmEngine.h"

#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

// The sound channels on the PCM engine: each alias a voice of its own, so a new sound on a channel
// cuts the old one while the other channels play on. Files are read on worker threads, never on the
// window's: a sound is decoded once (the cache) and played from memory, and a file too long to keep
// is played as it is read, a few seconds ahead of what is heard.
namespace audio {

// The engine and the decoded sounds, shared by the channels and the speech.
struct SoundEngine {
    explicit SoundEngine(std::size_t cacheBudget = PcmCache::kDefaultBudget);
    PcmEngine engine;
    PcmCache cache;
};

// Runs `work` on a thread of the pool; `done` then runs on the thread of `context`, unless it is gone.
template <typename Result>
void runInBackground(QObject *context, std::function<Result()> work, std::function<void(Result)> done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        Result result = work();
        // Decoding (a MIDI file's sound font above all) leaves this thread's heap with free pages the
        // allocator would otherwise keep for good.
        malloc_trim(0);
        if (guard)
            QMetaObject::invokeMethod(
                guard, [guard, done, result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
    });
}

class LocalWait;

// One play of a long file: pieces read on a worker thread and appended to the voice, kAheadMs ahead
// of what is heard, the pieces played let go as it goes.
class PcmStream {
public:
    static constexpr int kPieceMs = 1000;
    static constexpr int kAheadMs = 3000;

    // `started` is told the play's id once its first piece plays, 0 when nothing could be read.
    PcmStream(SoundEngine &engine, int voice, std::shared_ptr<PcmReader> reader,
              std::function<void(std::uint64_t)> started);
    ~PcmStream();
    // The length the file's header gives.
    qint64 durationMs() const { return m_durationMs; }

private:
    void readNext();
    void arrived(PcmPtr piece);

    SoundEngine &m_engine;
    int m_voice;
    std::shared_ptr<PcmReader> m_reader;
    std::function<void(std::uint64_t)> m_started;
    std::uint64_t m_play = 0;
    qint64 m_durationMs = 0;
    qint64 m_fedMs = 0; // of sound handed to the engine
    QElapsedTimer m_sinceStart;
    QTimer m_next;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class EngineSoundBackend : public SoundBackend {
public:
    explicit EngineSoundBackend(std::shared_ptr<SoundEngine> engine);
    ~EngineSoundBackend() override;

    void close(const QString &alias) override;
    // Never reads the file here: a file not kept is read on a worker thread and plays once read.
    bool open(const QString &path, DeviceType type, const QString &alias) override;
    void playToEnd(const QString &alias) override;
    void stop(const QString &alias) override;
    void play(const QString &alias) override;
    // Decodes the files on a worker thread; they join the cache when done.
    void prepare(const QList<std::pair<QString, DeviceType>> &files) override;
    void setProblemHandler(ProblemHandler handler) override { m_problems = std::move(handler); }

    // Why the file the alias last opened cannot be played (for tests); empty while it can or is being read.
    QString lastError(const QString &alias) const;
    // The id of the alias' last play, and whether it is still heard.
    std::uint64_t lastPlay(const QString &alias) const;
    bool playing(const QString &alias) const;
    // Whether the alias' file is still being read.
    bool loading(const QString &alias) const;
    SoundEngine &engine() const { return *m_engine; }

    // Beyond the engine's own bound, a waited play is given up after its length and this.
    static constexpr int kHangGuardMs = 10000;

private:
    struct Channel {
        int voice = -1;
        bool open = false;
        QString path;
        DeviceType type = DeviceType::WaveAudio;
        QString key;
        bool loading = false;      // the file is being read
        bool playWhenRead = false; // a play was asked for meanwhile
        PcmPtr sound;
        std::shared_ptr<PcmReader> reader; // a long file's, not played yet
        std::unique_ptr<PcmStream> stream; // a long file playing
        bool streamStarting = false;       // its first piece not yet read
        QString error;
        std::uint64_t lastPlay = 0;
        std::uint64_t request = 0; // counts opens, closes and plays: a wait is over when it moves
    };
    Channel *find(const QString &alias);
    // Reads the file on a worker thread; every channel waiting for it is given what was read.
    void read(const QString &path, DeviceType type);
    void arrived(PcmCache::Loaded loaded);
    // Plays what the channel holds now, or once it has been read.
    void start(const QString &alias, Channel &ch);
    void begin(const QString &alias, Channel &ch);
    void wakeWaits();

    std::shared_ptr<SoundEngine> m_engine;
    std::map<QString, Channel> m_channels;
    ProblemHandler m_problems;
    std::vector<LocalWait *> m_waits; // waited plays, nested ones last
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace audio
