#include "audio/media/EngineLinePlayer.h"

#include <QFile>

namespace audio {

EngineLinePlayer::EngineLinePlayer(std::shared_ptr<SoundEngine> engine)
    : m_engine(std::move(engine)), m_voice(m_engine->engine.newVoice())
{
    m_ended = QObject::connect(&m_engine->engine, &PcmEngine::ended,
                               [this](int voice, std::uint64_t id, PcmEngine::End how) {
                                   if (voice != m_voice || id != m_play || how != PcmEngine::End::Played)
                                       return;
                                   m_play = 0;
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

void EngineLinePlayer::play(const QString &file)
{
    stop();
    // A spoken line is made once and played once: it is decoded, not kept.
    QFile in(file);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    const Decoded decoded = decodeSound(bytes, DeviceType::WaveAudio);
    if (!decoded.sound || m_voice < 0) {
        tell(Event::Failed);
        return;
    }
    m_play = m_engine->engine.play(m_voice, decoded.sound);
}

void EngineLinePlayer::stop()
{
    m_play = 0;
    m_engine->engine.stop(m_voice);
}

void EngineLinePlayer::setVolume(float volume)
{
    m_engine->engine.setGain(m_voice, volume);
}

} // namespace audio
