/*
 * Plays sounds under string aliases, each with a media player and audio output of its own, and
 * turns Qt's asynchronous loading and playback into calls that can wait. Opening an alias creates
 * or reuses its channel, loads the file and marks it open. Playing, stopping and closing go
 * through find() and do nothing for an alias that is not open. Closing keeps the player in the
 * map, ready for the next open.
 */
#include "audio/MediaSoundBackend.h"

#include "audio/LocalWait.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace audio {

// Has to run before Qt Multimedia is first used, because Qt reads the variable when it loads its
// back-end.
void selectMediaBackend()
{
    // The FFmpeg back-end never reports the end of a sound without an audio device.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QString programBaseName()
{
    // The file path needs an application object, so without one the fixed name is returned.
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("K27");
}

bool waitForPlayerToLoad(QMediaPlayer &player, int timeoutMs)
{
    // Without an error, loading and no media both mean "keep waiting". Invalid media falls to the
    // default and ends the wait at once.
    const auto settled = [&player] {
        switch (player.mediaStatus()) {
        case QMediaPlayer::LoadingMedia:
            return player.error() != QMediaPlayer::NoError;
        case QMediaPlayer::NoMedia:
            return player.error() != QMediaPlayer::NoError;
        default:
            return true;
        }
    };
    LocalWait wait;
    wait.wakeOn(&player, &QMediaPlayer::mediaStatusChanged);
    wait.wakeOn(&player, &QMediaPlayer::errorOccurred);
    if (!wait.until(settled, timeoutMs))
        return false;
    // An error or invalid media also ends the wait, so success is decided afresh here.
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return player.error() == QMediaPlayer::NoError && status != QMediaPlayer::InvalidMedia &&
           status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

void waitForPlayerToStop(QMediaPlayer &player)
{
    // The duration is 0 while unknown, which selects the fixed limit. A 2500 ms sound gets 2500
    // plus kEndMarginMs, added in 64 bits and capped before narrowing to int.
    const qint64 length = player.duration();
    const int timeoutMs = length > 0
                              ? int(std::min<qint64>(length + MediaSoundBackend::kEndMarginMs, INT_MAX))
                              : MediaSoundBackend::kUnknownLengthMs;
    LocalWait wait;
    wait.wakeOn(&player, &QMediaPlayer::playbackStateChanged);
    wait.wakeOn(&player, &QMediaPlayer::mediaStatusChanged);
    wait.wakeOn(&player, &QMediaPlayer::errorOccurred);
    const bool stopped = wait.until(
        [&player] {
            return player.playbackState() == QMediaPlayer::StoppedState ||
                   player.mediaStatus() == QMediaPlayer::EndOfMedia ||
                   player.mediaStatus() == QMediaPlayer::InvalidMedia ||
                   player.error() != QMediaPlayer::NoError;
        },
        timeoutMs);
    // On a timeout the player is halted, so the sound does not run on after the caller resumes.
    if (!stopped)
        player.stop();
}

MediaSoundBackend::MediaSoundBackend() = default;

MediaSoundBackend::~MediaSoundBackend()
{
    for (auto &[alias, ch] : m_channels)
        ch.player->stop();
}

MediaSoundBackend::Channel &MediaSoundBackend::channel(const QString &alias)
{
    Channel &ch = m_channels[alias];
    // A player keeps its last error across new sources, so one broken file would leave the
    // channel silent for good: a player that has failed is replaced.
    if (ch.player && ch.player->error() != QMediaPlayer::NoError) {
        // The player goes before the output, as it holds a plain pointer to it.
        ch.player.reset();
        ch.output.reset();
    }
    if (!ch.player) {
        ch.output = std::make_unique<QAudioOutput>();
        ch.player = std::make_unique<QMediaPlayer>();
        ch.player->setAudioOutput(ch.output.get());
    }
    return ch;
}

MediaSoundBackend::Channel *MediaSoundBackend::find(const QString &alias)
{
    const auto it = m_channels.find(alias);
    // A closed channel is still in the map, so the flag is checked as well as the entry.
    return it == m_channels.end() || !it->second.open ? nullptr : &it->second;
}

QMediaPlayer *MediaSoundBackend::player(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() || !it->second.open ? nullptr : it->second.player.get();
}

void MediaSoundBackend::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    ch->player->stop();
    // An empty source lets go of the file while the player stays.
    ch->player->setSource(QUrl());
    ch->open = false;
}

bool MediaSoundBackend::open(const QString &path, DeviceType, const QString &alias)
{
    // GStreamer finds the decoder from the content; the device type only gates what is played.
    Channel &ch = channel(alias);
    // Made absolute because a relative path would give a URL without a full location.
    ch.player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (!waitForPlayerToLoad(*ch.player, kOpenTimeoutMs)) {
        ch.player->setSource(QUrl());
        return false;
    }
    ch.open = true;
    return true;
}

void MediaSoundBackend::playToEnd(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    ch->player->setPosition(0);
    ch->player->play();
    waitForPlayerToStop(*ch->player);
}

void MediaSoundBackend::stop(const QString &alias)
{
    if (Channel *ch = find(alias))
        ch->player->stop();
}

void MediaSoundBackend::play(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    // Rewinding makes a repeated call start the sound over, even while it is still playing.
    ch->player->setPosition(0);
    ch->player->play();
}

} // namespace audio
