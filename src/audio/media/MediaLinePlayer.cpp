/*
 * Plays one local file at a time and turns the signals of the Qt player into two events, ended and
 * failed, for a single handler. The volume belongs to the output, so it carries over from one file
 * to the next. Stopping also empties the source, and the status handler relies on that to ignore
 * late reports.
 */
#include "audio/media/MediaLinePlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace audio {

MediaLinePlayer::MediaLinePlayer()
    : m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         // A stopped line has let go of its file: what its player reports then is over.
                         if (m_player->source().isEmpty())
                             return;
                         if (status == QMediaPlayer::EndOfMedia)
                             tell(Event::Ended);
                         else if (status == QMediaPlayer::InvalidMedia)
                             tell(Event::Failed);
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error error) {
                         // A broken file may be reported here and as invalid media too, so the
                         // handler can hear of one failure twice.
                         if (error != QMediaPlayer::NoError)
                             tell(Event::Failed);
                     });
}

MediaLinePlayer::~MediaLinePlayer()
{
    // Cleared first, so that nothing the player signals while it stops reaches the handler's
    // owner.
    m_handler = nullptr;
    m_player->stop();
    m_player.reset(); // before the output it plays on
}

void MediaLinePlayer::tell(Event event)
{
    if (m_handler)
        m_handler(event);
}

void MediaLinePlayer::setEventHandler(std::function<void(Event)> handler)
{
    m_handler = std::move(handler);
}

void MediaLinePlayer::play(const QString &file)
{
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
}

void MediaLinePlayer::stop()
{
    m_player->stop();
    m_player->setSource(QUrl());
}

void MediaLinePlayer::setVolume(float volume)
{
    m_output->setVolume(volume);
}

} // namespace audio
