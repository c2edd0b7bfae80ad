/*
 * Declares a player for one local file at a time, which reports its end or failure to one handler.
 */
#pragma once

#include "audio/MediaModule.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// Open JTalk's line player on Qt Multimedia.
namespace audio {

class MediaLinePlayer : public LinePlayer {
public:
    MediaLinePlayer();
    ~MediaLinePlayer() override;

    void setEventHandler(std::function<void(Event)> handler) override;
    void play(const QString &file) override;
    void stop() override;
    void setVolume(float volume) override;

private:
    void tell(Event event);

    // Declared before the player, so that it is destroyed after it.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    std::function<void(Event)> m_handler;
};

} // namespace audio
