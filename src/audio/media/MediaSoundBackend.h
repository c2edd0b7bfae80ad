#pragma once

#include "audio/SoundBackend.h"

#include <QString>

#include <map>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The sound channels on Qt Multimedia: one player with its own audio output per alias, so a
// new sound on a channel cuts the old one while other channels play on.
namespace audio {

class MediaSoundBackend : public SoundBackend {
public:
    MediaSoundBackend();
    ~MediaSoundBackend() override;

    void close(const QString &alias) override;
    bool open(const QString &path, DeviceType type, const QString &alias) override;
    void playToEnd(const QString &alias) override;
    void stop(const QString &alias) override;
    void play(const QString &alias) override;

    // Limits of the waits, generous: loading a local file takes milliseconds.
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kEndMarginMs = 15000;      // beyond the sound's length
    static constexpr int kUnknownLengthMs = 600000; // when the length is not known

    // The player of an open alias, or null (for tests that look at the real player).
    QMediaPlayer *player(const QString &alias) const;

private:
    struct Channel {
        std::unique_ptr<QAudioOutput> output;
        std::unique_ptr<QMediaPlayer> player;
        bool open = false;
        QString loadedStamp;  // the file the player holds, as it was when it was loaded
    };
    Channel &channel(const QString &alias);
    Channel *find(const QString &alias);

    std::map<QString, Channel> m_channels;
};

// Waits until a player that was started has stopped (the end of the sound, an error or a stop),
// at most the sound's length plus a margin.
void waitForPlayerToStop(QMediaPlayer &player);

// Waits until a player's new source is loaded; false when it cannot be played.
bool waitForPlayerToLoad(QMediaPlayer &player, int timeoutMs);

} // namespace audio
