#include "audio/media/QtMediaModule.h"

#include "audio/media/MediaLinePlayer.h"
#include "audio/media/MediaSoundBackend.h"
#include "audio/media/QtSystemSpeech.h"

namespace audio {

std::unique_ptr<SoundBackend> QtMediaModule::createSoundBackend()
{
    return std::make_unique<MediaSoundBackend>();
}

std::unique_ptr<LinePlayer> QtMediaModule::createLinePlayer()
{
    return std::make_unique<MediaLinePlayer>();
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
