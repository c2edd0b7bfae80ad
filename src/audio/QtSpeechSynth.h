#pragma once

#include "audio/SpeechSynth.h"

#include <QStringList>

#include <memory>

// Qt TextToSpeech on the platform's engine, through the media module (loaded here at the latest):
// speech-dispatcher on Linux, the system voices on Windows and macOS.
namespace audio {

class SystemSpeech;

class QtSpeechSynth : public SpeechSynth {
    Q_OBJECT
public:
    // The platform's engine among the installed Qt speech plug-ins, or empty (also when the media
    // module cannot be loaded).
    static QString platformEngine();

    // Check usable() before speaking: the engine may be installed and still fail to start.
    explicit QtSpeechSynth(const QString &engineName, QObject *parent = nullptr);
    ~QtSpeechSynth() override;

    bool usable() const;
    QString errorString() const;
    QString engineName() const { return m_engineName; }

    bool speak(const QString &text) override;
    bool stop() override;
    SpeechEngine::State state() const override;
    QList<VoiceChoice> voices() const override;
    void apply(const SpeechSettings &settings) override;

private:
    QString m_engineName;
    std::unique_ptr<SystemSpeech> m_speech; // null without the media module
};

} // namespace audio
