#pragma once

#include "audio/MediaModule.h"

#include <QString>

#include <memory>

class QTextToSpeech;

// Qt TextToSpeech on the platform's engine: speech-dispatcher on Linux, the system voices on
// Windows and macOS. The engine is named, as the order of the available engines varies.
namespace audio {

class QtSystemSpeech : public SystemSpeech {
public:
    // The platform's engine among the installed Qt speech plug-ins, or empty.
    static QString platformEngine();

    explicit QtSystemSpeech(const QString &engineName);
    ~QtSystemSpeech() override;

    void setStateHandler(std::function<void(SpeechEngine::State)> handler) override;
    bool usable() const override;
    QString errorString() const override;
    bool speak(const QString &text) override;
    bool stop() override;
    SpeechEngine::State state() const override;
    QList<VoiceChoice> voices() const override;
    void apply(const SpeechSettings &settings) override;

private:
    QString m_engineName;
    std::unique_ptr<QTextToSpeech> m_tts;
    std::function<void(SpeechEngine::State)> m_stateHandler;
};

} // namespace audio
