#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server with a null sink, in a runtime folder of its own, so that speech-dispatcher
// (which the speech plug-in starts on demand in the same folder) has somewhere to play. Stopped
// by process id: what the test started, nothing else.
class TestAudioServer {
public:
    ~TestAudioServer() { stop(); }

    // Empty on success, otherwise why the server did not start.
    QString start();
    // A speech-dispatcher of the test's own that plays on this server, for the Qt speech plug-in
    // (SPEECHD_ADDRESS names it). Empty on success, otherwise why it did not start.
    QString startSpeechDispatcher();
    void stop();
    qint64 processId() const { return m_pulse.processId(); }

private:
    void restoreEnvironment();

    QTemporaryDir m_runtime;
    QProcess m_pulse;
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
