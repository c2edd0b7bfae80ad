#pragma once

#include "audio/MediaModule.h"

// The media module's parts on Qt Multimedia and Qt TextToSpeech. The module hands out one of these;
// the tests link it in.
namespace audio {

class QtMediaModule : public MediaModule {
public:
    std::unique_ptr<SoundBackend> createSoundBackend() override;
    std::unique_ptr<LinePlayer> createLinePlayer() override;
    QString platformSpeechEngine() override;
    std::unique_ptr<SystemSpeech> createSystemSpeech(const QString &engine) override;
};

} // namespace audio
