#pragma once

#include "audio/MediaModule.h"

#include <memory>

// The media module's parts: the PCM engine behind the sound channels and the spoken lines, and Qt
// TextToSpeech. The module hands out one of these; the tests link it in.
namespace audio {

struct SoundEngine;

class QtMediaModule : public MediaModule {
public:
    std::unique_ptr<SoundBackend> createSoundBackend() override;
    std::unique_ptr<LinePlayer> createLinePlayer() override;
    QString platformSpeechEngine() override;
    std::unique_ptr<SystemSpeech> createSystemSpeech(const QString &engine) override;

private:
    // One engine for the channels and the speech, made at the first of them, gone with the last.
    std::shared_ptr<SoundEngine> engine();

    std::weak_ptr<SoundEngine> m_engine;
};

} // namespace audio
