#pragma once

#include "audio/SpeechEngine.h"
#include "audio/SpeechSettings.h"
#include "audio/SpeechSynth.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

// The speech engine of the announcement tape: the synthesiser its settings name (the best
// installed one by default), switched and tuned through the adjustment dialog, whose choices
// are saved in the settings file.
namespace audio {

class SpeechService : public SpeechEngine {
    Q_OBJECT
public:
    // Null when no engine can be started. `settingsPath` is read now and written on "OK".
    static std::unique_ptr<SpeechService> create(const QString &settingsPath);

    bool speak(const QString &text) override;
    bool stop() override;
    State state() const override;
    void prepare(const QStringList &texts) override;
    void showAdjustDialog(QWidget *owner, const QString &title) override;

    const SpeechSettings &settings() const { return m_settings; }
    QString engine() const { return m_engine; }

    // For the dialog: the installed engines and an engine's voices.
    QList<VoiceChoice> engines() const;
    QList<VoiceChoice> voices(const QString &engine);
    // Speaks with `settings` from now on, switching engines when they name another one; false
    // (and nothing changed) when that engine cannot be started.
    bool use(const SpeechSettings &settings);
    bool saveSettings() const;

private:
    SpeechService(QString settingsPath, SpeechSettings settings);
    SpeechSynth *synth(const QString &engine);

    QString m_settingsPath;
    SpeechSettings m_settings;
    QString m_engine;
    std::map<QString, std::unique_ptr<SpeechSynth>> m_synths;
    SpeechSynth *m_current = nullptr;
};

// The engine of the program: the settings file beside the executable, Open JTalk when installed
// with a voice, otherwise the platform's engine; null when neither can be started.
std::unique_ptr<SpeechEngine> createSpeechEngine();

} // namespace audio
