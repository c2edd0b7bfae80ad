/*
 * Maps the engine ids stored in the settings to real synthesisers, and lists those the dialog can
 * offer. Both functions look at the installation afresh on each call.
 */
#include "audio/SpeechSynth.h"

#include "audio/OpenJTalkSynth.h"
#include "audio/QtSpeechSynth.h"
#include "audio/SpeechTexts.h"

namespace audio {

std::unique_ptr<SpeechSynth> createSpeechSynth(const QString &engine)
{
    if (engine == SpeechSynth::kOpenJTalk) {
        OpenJTalkInstall install = findOpenJTalk();
        if (!install.usable())
            return nullptr;
        return std::make_unique<OpenJTalkSynth>(std::move(install));
    }
    if (engine == SpeechSynth::kSystem) {
        const QString name = QtSpeechSynth::platformEngine();
        if (name.isEmpty())
            return nullptr;
        // Whether the platform engine works is known only once it has been built, so an engine
        // that installedSpeechEngines() lists can still give null here.
        auto synth = std::make_unique<QtSpeechSynth>(name);
        if (!synth->usable())
            return nullptr;
        return synth;
    }
    return nullptr;
}

QList<VoiceChoice> installedSpeechEngines()
{
    QList<VoiceChoice> engines;
    // The order matters: the dialog falls back to the first entry.
    if (findOpenJTalk().usable())
        engines.append({SpeechSynth::kOpenJTalk, texts::kOpenJTalkName});
    const QString system = QtSpeechSynth::platformEngine();
    if (!system.isEmpty())
        engines.append({SpeechSynth::kSystem, texts::kSystemEngineName.arg(system)});
    return engines;
}

} // namespace audio
