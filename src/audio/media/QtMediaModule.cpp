/*
 * Builds the sound backend, the line player and the system speech, passing one shared SoundEngine
 * to the first two so both play through the same engine.
 */
#include "audio/media/QtMediaModule.h"

#include "audio/media/EngineLinePlayer.h"
#include "audio/media/EngineSoundBackend.h"
#include "audio/media/QtSystemSpeech.h"

namespace audio {

std::shared_ptr<SoundEngine> QtMediaModule::engine()
{
    // The module keeps only a weak reference: the engine lives while some shared owner holds it,
    // and a call after that makes a new one.
    std::shared_ptr<SoundEngine> engine = m_engine.lock();
    if (!engine) {
        engine = std::make_shared<SoundEngine>();
        m_engine = engine;
    }
    return engine;
}

std::unique_ptr<SoundBackend> QtMediaModule::createSoundBackend()
{
    return std::make_unique<EngineSoundBackend>(engine());
}

std::unique_ptr<LinePlayer> QtMediaModule::createLinePlayer()
{
    return std::make_unique<EngineLinePlayer>(engine());
}

QString QtMediaModule::platformSpeechEngine()
{
    return QtSystemSpeech::platformEngine();
}

std::unique_ptr<SystemSpeech> QtMediaModule::createSystemSpeech(const QString &engine)
{
    return std::make_unique<QtSystemSpeech>(engine);
}

} // namespace audio
