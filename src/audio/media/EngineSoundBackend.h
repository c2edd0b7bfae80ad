#pragma once

#include "audio/SoundBackend.h"
#include "audio/media/PcmCache.h"
#include "audio/media/PcmEngine.h"

#include <QString>

#include <functional>

#include <map>
#include <memory>

// The sound channels on the PCM engine: each alias a voice of its own, so a new sound on a channel
// cuts the old one while the other channels play on. A file is decoded once (the cache) and
// played from memory.
namespace audio {

// The engine and the decoded sounds, shared by the channels and the speech.
struct SoundEngine {
    PcmEngine engine;
    PcmCache cache;
};

// Runs `work` on a thread of the pool; `done` then runs on the thread of `context`, unless it is gone.
void runInBackground(QObject *context, std::function<PcmCache::Loaded()> work,
                     std::function<void(PcmCache::Loaded)> done);

class EngineSoundBackend : public SoundBackend {
public:
    explicit EngineSoundBackend(std::shared_ptr<SoundEngine> engine);
    ~EngineSoundBackend() override;

    void close(const QString &alias) override;
    bool open(const QString &path, DeviceType type, const QString &alias) override;
    void playToEnd(const QString &alias) override;
    void stop(const QString &alias) override;
    void play(const QString &alias) override;
    // Decodes the files on a worker thread; they join the cache when done.
    void prepare(const QList<std::pair<QString, DeviceType>> &files) override;

    // Why the last open failed (for tests); empty after a successful one.
    QString lastError() const { return m_lastError; }
    // The id of the alias' last play, and whether it is still heard.
    std::uint64_t lastPlay(const QString &alias) const;
    bool playing(const QString &alias) const;
    SoundEngine &engine() const { return *m_engine; }

    // Beyond the engine's own bound, a waited play is given up after its length and this.
    static constexpr int kHangGuardMs = 10000;

private:
    struct Channel {
        int voice = -1;
        bool open = false;
        PcmPtr sound;
        std::uint64_t lastPlay = 0;
    };
    Channel *find(const QString &alias);

    std::shared_ptr<SoundEngine> m_engine;
    std::map<QString, Channel> m_channels;
    QString m_lastError;
};

} // namespace audio
