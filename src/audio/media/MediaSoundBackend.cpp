#include "audio/media/MediaSoundBackend.h"

#include "audio/LocalWait.h"

#include <QAudioOutput>
#include <QDateTime>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace audio {

bool waitForPlayerToLoad(QMediaPlayer &player, int timeoutMs)
{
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
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return player.error() == QMediaPlayer::NoError && status != QMediaPlayer::InvalidMedia &&
           status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

void waitForPlayerToStop(QMediaPlayer &player)
{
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
    // channel silent for good: a channel whose player has failed starts afresh.
    if (ch.player && ch.player->error() != QMediaPlayer::NoError) {
        ch.player.reset(); // before the output it plays on
        ch = Channel{};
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
    // The source stays loaded (see open); closed, the alias plays nothing until it is opened again.
    ch->player->stop();
    ch->open = false;
}

namespace {

// Which file, and which version of it: a file replaced or rewritten since is loaded afresh.
QString fileStamp(const QFileInfo &info)
{
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace

bool MediaSoundBackend::open(const QString &path, DeviceType type, const QString &alias)
{
    // GStreamer finds the decoder from the content; the device type only gates what is played.
    Channel &ch = channel(alias);
    const QFileInfo info(path);
    const QString stamp = fileStamp(info);
    // Every new source builds a new GStreamer pipeline: memory that is not all given back, and in
    // Qt 6.4 a rare dead-lock between setSource and the decoder thread that froze the program after
    // some thousands of data steps. The same unchanged file on the same channel is played again as
    // it stands. Not a MIDI file: its decoder, once at the end, ends again at once when replayed.
    if (type != DeviceType::Sequencer && !ch.loadedStamp.isEmpty() && ch.loadedStamp == stamp &&
        ch.player->error() == QMediaPlayer::NoError) {
        ch.open = true;
        return true;
    }
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // The player ignores a source equal to the one it holds: a file changed since is let go first.
    if (ch.player->source() == url)
        ch.player->setSource(QUrl());
    ch.loadedStamp.clear();
    ch.player->setSource(url);
    if (!waitForPlayerToLoad(*ch.player, kOpenTimeoutMs)) {
        ch.player->setSource(QUrl());
        return false;
    }
    ch.loadedStamp = stamp;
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
    ch->player->setPosition(0);
    ch->player->play();
}

} // namespace audio
