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
    void stop();

private:
    void restoreEnvironment();

    QTemporaryDir m_runtime;
    QProcess m_pulse;
    QByteArray m_oldRuntime, m_oldPulseServer;
    bool m_hadRuntime = false, m_hadPulseServer = false, m_started = false;
};

// One server for the whole test program, started at the first call and stopped when the program's
// tests are over (the speech library keeps the runtime folder it saw first). Empty on success,
// otherwise why it did not start.
QString sharedAudioServer();
