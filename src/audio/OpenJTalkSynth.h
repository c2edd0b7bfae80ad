#pragma once

#include "audio/SpeechSynth.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// Open JTalk: the open_jtalk program writes each line to a WAV file, which a player of its own
// (from the media module) plays. Stopping kills the synthesis and the playback.
namespace audio {

class LinePlayer;

struct OpenJTalkInstall {
    QString program;    // open_jtalk
    QString dictionary; // the MeCab dictionary folder (holds sys.dic)
    QStringList voices; // *.htsvoice files
    bool usable() const { return !program.isEmpty() && !dictionary.isEmpty() && !voices.isEmpty(); }
};

// Looks in the places the Debian packages (and a local install) use.
OpenJTalkInstall findOpenJTalk();

class OpenJTalkSynth : public SpeechSynth {
    Q_OBJECT
public:
    explicit OpenJTalkSynth(OpenJTalkInstall install, QObject *parent = nullptr);
    ~OpenJTalkSynth() override;

    bool speak(const QString &text) override;
    bool stop() override;
    SpeechEngine::State state() const override { return m_state; }
    QList<VoiceChoice> voices() const override;
    void apply(const SpeechSettings &settings) override;

    // The arguments for one line: never through a shell, the text comes from a file.
    QStringList arguments(const QString &textFile, const QString &wavFile) const;

private:
    void setState(SpeechEngine::State state);
    void synthesised(int serial, bool ok);
    void dropProcess();
    // Null when the media module cannot be loaded.
    LinePlayer *player();

    OpenJTalkInstall m_install;
    QString m_voice;
    double m_speed = 1.0;
    double m_halfTones = 0.0;
    QTemporaryDir m_dir;
    QProcess *m_process = nullptr;
    float m_volume = 1.0f;
    std::unique_ptr<LinePlayer> m_player;
    int m_serial = 0;
    QString m_wav;
    SpeechEngine::State m_state = SpeechEngine::State::Ready;
};

} // namespace audio
