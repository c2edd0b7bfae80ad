#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A sound server with a null sink, in a runtime folder of its own, so that speech-dispatcher
// (which the speech plug-in starts on demand in the same folder) has somewhere to play. Stopped
// by process id: what the test started, nothing else. PulseAudio, or with K27_TEST_SOUND_SERVER=
// pipewire what a GNOME desktop runs: PipeWire, its session manager and its PulseAudio server, on a
// session bus of their own. Clients reach either as a PulseAudio server.
class TestAudioServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    static Kind kind();
    static const char *kindName();

    ~TestAudioServer() { stop(); }

    // Empty on success, otherwise why the server did not start. It may be started again after
    // stop() or kill(), at the same address.
    QString start();
    // Where clients find it (PULSE_SERVER, and XDG_RUNTIME_DIR for PipeWire's own), also before it
    // has started.
    QString address() const;
    QString runtimeDir() const { return m_runtime.path(); }
    // A speech-dispatcher of the test's own that plays on this server, for the Qt speech plug-in
    // (SPEECHD_ADDRESS names it). Empty on success, otherwise why it did not start.
    QString startSpeechDispatcher();
    void stop();
    // Ends it at once (SIGKILL), as a crash would.
    void kill();
    // The process its clients talk to.
    qint64 processId() const;

private:
    QString startPulseAudio(const QProcessEnvironment &env);
    QString startPipeWire(QProcessEnvironment env);
    QProcess &launch(const QString &program, const QStringList &arguments, const QProcessEnvironment &env);
    void restoreEnvironment();

    QTemporaryDir m_runtime;
    // In the order started; the last is the one clients talk to.
    std::vector<std::unique_ptr<QProcess>> m_servers;
    QProcess m_speechd;
    QByteArray m_oldRuntime, m_oldPulseServer, m_oldSpeechd;
    bool m_hadRuntime = false, m_hadPulseServer = false, m_hadSpeechd = false, m_started = false;
    QString m_speechdError;
    bool m_speechdTried = false;
};

// One server for the whole test program, started at the first call and stopped when the program's
// tests are over (the speech library keeps the runtime folder it saw first). Empty on success,
// otherwise why it did not start.
QString sharedAudioServer();
// The shared server's speech-dispatcher, started at the first call.
QString sharedSpeechDispatcher();
// The shared server's process (0 when it is not running), for tests that starve it of the processor.
qint64 sharedAudioServerProcessId();
