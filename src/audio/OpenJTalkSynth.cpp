#include "audio/OpenJTalkSynth.h"

#include "audio/MediaModule.h"
#include "audio/MediaModuleLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

namespace audio {

OpenJTalkInstall findOpenJTalk()
{
    OpenJTalkInstall install;
    install.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    for (const char *dir : {"/var/lib/mecab/dic/open-jtalk/naist-jdic", "/usr/share/open_jtalk/dic",
                            "/usr/local/share/open_jtalk/dic", "/usr/local/lib/open_jtalk/dic"}) {
        const QString folder = QString::fromLatin1(dir);
        if (QFileInfo::exists(folder + QStringLiteral("/sys.dic"))) {
            install.dictionary = folder;
            break;
        }
    }
    for (const char *dir : {"/usr/share/hts-voice", "/usr/local/share/hts-voice"}) {
        // Matched by hand: a name filter would bring up the regular-expression engine at start-up.
        QDirIterator it(QString::fromLatin1(dir), QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QStringLiteral(".htsvoice"), Qt::CaseInsensitive))
                install.voices << file;
        }
    }
    install.voices.sort();
    return install;
}

OpenJTalkSynth::OpenJTalkSynth(OpenJTalkInstall install, QObject *parent)
    : SpeechSynth(parent), m_install(std::move(install))
{
    m_voice = m_install.voices.value(0);
}

LinePlayer *OpenJTalkSynth::player()
{
    // Made at the first line spoken: bringing up the media backend is the dearest part of start-up.
    if (m_player)
        return m_player.get();
    MediaModule *module = mediaModule();
    if (!module)
        return nullptr;
    m_player = module->createLinePlayer();
    if (!m_player)
        return nullptr;
    m_player->setVolume(m_volume);
    m_player->setEventHandler([this](LinePlayer::Event event) {
        if (m_state != SpeechEngine::State::Speaking)
            return;
        setState(event == LinePlayer::Event::Ended ? SpeechEngine::State::Ready : SpeechEngine::State::Error);
    });
    return m_player.get();
}

OpenJTalkSynth::~OpenJTalkSynth()
{
    dropProcess();
    if (m_player)
        m_player->stop();
}

QList<VoiceChoice> OpenJTalkSynth::voices() const
{
    QList<VoiceChoice> list;
    for (const QString &file : m_install.voices)
        list.append({file, QFileInfo(file).completeBaseName()});
    return list;
}

void OpenJTalkSynth::apply(const SpeechSettings &settings)
{
    m_voice = m_install.voices.contains(settings.voice) ? settings.voice : m_install.voices.value(0);
    m_speed = std::pow(2.0, settings.rate / 10.0); // half to double speed
    m_halfTones = settings.pitch * 0.6;            // up to six half-tones either way
    m_volume = float(settings.volume) / float(SpeechSettings::kMaxVolume);
    if (m_player)
        m_player->setVolume(m_volume);
}

QStringList OpenJTalkSynth::arguments(const QString &textFile, const QString &wavFile) const
{
    return {QStringLiteral("-x"),
            m_install.dictionary,
            QStringLiteral("-m"),
            m_voice,
            QStringLiteral("-r"),
            QString::number(m_speed, 'f', 3),
            QStringLiteral("-fm"),
            QString::number(m_halfTones, 'f', 2),
            QStringLiteral("-ow"),
            wavFile,
            textFile};
}

void OpenJTalkSynth::setState(SpeechEngine::State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void OpenJTalkSynth::dropProcess()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Killed and let go once it has ended: the window never waits for it.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->kill();
}

bool OpenJTalkSynth::stop()
{
    dropProcess();
    if (m_player)
        m_player->stop();
    if (!m_wav.isEmpty())
        QFile::remove(m_wav);
    m_wav.clear();
    setState(SpeechEngine::State::Ready);
    return true;
}

bool OpenJTalkSynth::speak(const QString &text)
{
    stop();
    if (text.trimmed().isEmpty())
        return true;
    if (!m_dir.isValid() || m_voice.isEmpty()) {
        setState(SpeechEngine::State::Error);
        return false;
    }
    const int serial = ++m_serial;
    const QString textFile = m_dir.filePath(QStringLiteral("line.txt"));
    m_wav = m_dir.filePath(QStringLiteral("line%1.wav").arg(serial));
    QFile file(textFile);
    // The dictionary is UTF-8; a line break would only end the text early.
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line.toUtf8() + '\n') < 0) {
        setState(SpeechEngine::State::Error);
        return false;
    }
    file.close();

    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this, serial](int code, QProcess::ExitStatus status) {
        synthesised(serial, status == QProcess::NormalExit && code == 0);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this, serial](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            synthesised(serial, false);
    });
    setState(SpeechEngine::State::Speaking);
    m_process->start(m_install.program, arguments(textFile, m_wav));
    return true;
}

void OpenJTalkSynth::synthesised(int serial, bool ok)
{
    if (serial != m_serial || m_state != SpeechEngine::State::Speaking)
        return;
    if (m_process) {
        m_process->deleteLater();
        m_process->disconnect(this);
        m_process = nullptr;
    }
    if (!ok || QFileInfo(m_wav).size() <= 44) {
        setState(SpeechEngine::State::Error);
        return;
    }
    LinePlayer *lines = player();
    if (!lines) {
        setState(SpeechEngine::State::Error);
        return;
    }
    lines->play(m_wav);
}

} // namespace audio
