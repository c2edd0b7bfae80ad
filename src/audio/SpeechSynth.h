#pragma once

#include "audio/SpeechEngine.h"
#include "audio/SpeechSettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// One real synthesiser behind the announcements. The state and its signal use the engine's
// states, so the service can pass them on.
namespace audio {

class SpeechSynth : public QObject {
    Q_OBJECT
public:
    static inline const QString kOpenJTalk = QStringLiteral("openjtalk");
    static inline const QString kSystem = QStringLiteral("system");

    using QObject::QObject;

    virtual bool speak(const QString &text) = 0;
    virtual bool stop() = 0;
    virtual SpeechEngine::State state() const = 0;
    // See SpeechEngine::prepare.
    virtual void prepare(const QStringList &texts) { (void)texts; }
    virtual QList<VoiceChoice> voices() const = 0;
    // Voice, rate, pitch and volume from the settings; used from the next line spoken.
    virtual void apply(const SpeechSettings &settings) = 0;

Q_SIGNALS:
    void stateChanged(audio::SpeechEngine::State state);
};

// The synthesiser named `engine` (kOpenJTalk or kSystem), or null when it is not installed or
// cannot be started.
std::unique_ptr<SpeechSynth> createSpeechSynth(const QString &engine);

// The engines that are installed, the preferred first: Open JTalk reads kanji, the system's
// engine (espeak-ng through speech-dispatcher on Linux) only kana.
QList<VoiceChoice> installedSpeechEngines();

} // namespace audio
