#pragma once

#include "audio/SpeechSynth.h"

#include <QStringList>

class QTextToSpeech;

// Qt TextToSpeech on the platform's engine: speech-dispatcher on Linux, the system voices on
// Windows and macOS. The engine is named, as the order of the available engines varies.
namespace audio {

class QtSpeechSynth : public SpeechSynth {
    Q_OBJECT
public:
    // The platform's engine among the installed Qt speech plug-ins, or empty.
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
    QTextToSpeech *m_tts = nullptr;
};

} // namespace audio
