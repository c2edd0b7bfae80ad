/*
 * Runs a private sound server for tests in a temporary runtime folder and points the test process
 * at it through environment variables. start() launches the server's processes with a prepared
 * copy of the environment, waits for the client socket and then saves and replaces the process's
 * own variables. startSpeechDispatcher() has to come after that, because its child inherits them.
 * stop() ends the children, and kill() ends the servers abruptly before handing the rest to
 * stop(). A Google Test environment at the end holds one instance, made on demand, for the whole
 * program.
 */
#include "TestAudioServer.h"

#include "core/time/SystemClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// A process that has ended is gone or a zombie waiting for its parent.
bool running(qint64 pid)
{
    // Once the parent has reaped the process its /proc entry is gone, so a failed open counts as
    // ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or ")". In "42 (a) b) S
    // 1" the last ")" is the right one, and close + 2 steps over the space to the state letter
    // "S".
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

// This process is not a QProcess of ours, so its end has to be polled: 40 tries of 50 ms give it
// two seconds before SIGKILL.
void stopPid(qint64 pid)
{
    core::SystemClock clock;
    ::kill(pid_t(pid), SIGTERM);
    for (int i = 0; i < 40 && running(pid); ++i)
        clock.wait(50);
    if (running(pid))
        ::kill(pid_t(pid), SIGKILL); // speech-dispatcher may ignore SIGTERM
}

} // namespace

TestAudioServer::Kind TestAudioServer::kind()
{
    // Only the exact value "pipewire" selects PipeWire; an unset variable or another spelling
    // means PulseAudio.
    return qgetenv("K27_TEST_SOUND_SERVER") == "pipewire" ? Kind::PipeWire : Kind::PulseAudio;
}

const char *TestAudioServer::kindName()
{
    return kind() == Kind::PipeWire ? "PipeWire" : "PulseAudio";
}

QString TestAudioServer::address() const
{
    return QStringLiteral("unix:") + m_runtime.path() + QStringLiteral("/pulse/native");
}

qint64 TestAudioServer::processId() const
{
    // A server that was launched but has ended also gives 0, as QProcess then has no process id.
    return m_servers.empty() ? 0 : m_servers.back()->processId();
}

// The returned reference survives later launches, since the vector moves only the pointers, not
// the QProcess objects. It ends with m_servers.clear().
QProcess &TestAudioServer::launch(const QString &program, const QStringList &arguments,
                                  const QProcessEnvironment &env)
{
    auto process = std::make_unique<QProcess>();
    const QString log = m_runtime.path() + QLatin1Char('/') + program + QStringLiteral(".log");
    process->setProcessEnvironment(env);
    // Both streams share one log, and appending keeps the output of an earlier run when the server
    // is started again.
    process->setStandardOutputFile(log, QIODevice::Append);
    process->setStandardErrorFile(log, QIODevice::Append);
    process->start(program, arguments);
    // Stored before the caller knows whether it started, so that stop() also deals with a launch
    // that got only halfway.
    m_servers.push_back(std::move(process));
    return *m_servers.back();
}

QString TestAudioServer::startPulseAudio(const QProcessEnvironment &env)
{
    // With -n the default script is skipped, so only the two modules named here are loaded.
    // --daemonize=no keeps the server our direct child, whose process id QProcess knows.
    QProcess &pulse =
        launch(QStringLiteral("pulseaudio"),
               {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                QStringLiteral("module-null-sink sink_name=k27test"), QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix auth-anonymous=1")},
               env);
    if (!pulse.waitForStarted(5000))
        return QStringLiteral("pulseaudio did not start: ") + pulse.errorString();
    return {};
}

// The environment is taken by value because the bus address is added to it for the later children.
// The order matters: bus, PipeWire, session manager, then the PulseAudio server, which must be
// last in m_servers.
QString TestAudioServer::startPipeWire(QProcessEnvironment env)
{
    const QString dir = m_runtime.path();
    // The session manager finds its peers on the session bus.
    const QString bus = QStringLiteral("unix:path=") + dir + QStringLiteral("/bus");
    QProcess &dbus = launch(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + bus}, env);
    if (!dbus.waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start: ") + dbus.errorString();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    core::SystemClock clock;
    // A started process has not necessarily opened its socket yet, so the file is polled for up to
    // 200 × 25 ms, five seconds.
    for (int i = 0; i < 200 && !QFileInfo::exists(dir + QStringLiteral("/bus")); ++i)
        clock.wait(25);
    for (const char *program : {"pipewire", "wireplumber", "pipewire-pulse"}) {
        QProcess &p = launch(QString::fromLatin1(program), {}, env);
        if (!p.waitForStarted(5000))
            return QString::fromLatin1(program) + QStringLiteral(" did not start: ") + p.errorString();
        // The next two programs are PipeWire's clients, so its socket must exist before they
        // start. qstrcmp() gives 0 for equal strings.
        if (!qstrcmp(program, "pipewire"))
            for (int i = 0; i < 200 && !QFileInfo::exists(dir + QStringLiteral("/pipewire-0")); ++i)
                clock.wait(25);
    }
    const QString socket = dir + QStringLiteral("/pulse/native");
    for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i)
        clock.wait(25);
    // The null sink, made the default once the session manager has seen it.
    QProcess pactl;
    // With PULSE_SERVER removed by start(), pactl finds the server through XDG_RUNTIME_DIR in this
    // environment.
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=k27test")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return QStringLiteral("pipewire-pulse made no null sink: ") +
               QString::fromLocal8Bit(pactl.readAllStandardError());
    // The default changes some time after the module is loaded, so it is asked for repeatedly. The
    // same QProcess can be started again once its previous run has finished.
    for (int i = 0; i < 200; ++i) {
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("get-default-sink")});
        if (pactl.waitForFinished(10000) && pactl.readAllStandardOutput().trimmed() == "k27test")
            return {};
        clock.wait(25);
    }
    return QStringLiteral("the null sink never became PipeWire's default");
}

QString TestAudioServer::start()
{
    if (!m_runtime.isValid())
        return QStringLiteral("no temporary folder");
    const QString dir = m_runtime.path();
    const QString socket = dir + QStringLiteral("/pulse/native");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    // Inherited addresses would lead the children to the desktop's own sound server and session
    // bus.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Set before anything is launched: stop() does nothing without it, and would leave the
    // children of a failed start running.
    m_started = true;
    const QString error = kind() == Kind::PipeWire ? startPipeWire(env) : startPulseAudio(env);
    if (!error.isEmpty())
        return error;
    core::SystemClock clock;
    // Waits up to ten seconds, but gives up early when the server itself has ended.
    for (int i = 0; i < 200 && !QFileInfo::exists(socket) && m_servers.back()->state() == QProcess::Running;
         ++i)
        clock.wait(50);
    if (!QFileInfo::exists(socket))
        return QStringLiteral("the sound server opened no socket (see its log in %1)").arg(dir);

    // Kept apart from the value, because qgetenv() returns an empty array for an unset variable as
    // well as for an empty one.
    m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_hadPulseServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_oldPulseServer = qgetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    qputenv("PULSE_SERVER", QFile::encodeName(address()));
    return {};
}

QString TestAudioServer::startSpeechDispatcher()
{
    // The first outcome is kept, so later calls return it without launching a second process.
    if (m_speechdTried)
        return m_speechdError;
    m_speechdTried = true;
    if (!m_started)
        return m_speechdError = QStringLiteral("no audio server to speak on");
    const QString dir = m_runtime.path();
    const QString socket = dir + QStringLiteral("/speechd.sock");
    // Taken after start() has replaced the variables, so it already carries the test server's
    // runtime folder and PULSE_SERVER.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    m_speechd.setProcessEnvironment(env);
    m_speechd.setStandardOutputFile(dir + QStringLiteral("/speechd.log"));
    m_speechd.setStandardErrorFile(dir + QStringLiteral("/speechd.log"), QIODevice::Append);
    // In the foreground, as a child of the test, never shutting down by itself.
    m_speechd.start(QStringLiteral("speech-dispatcher"),
                    {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                     QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                     QStringLiteral("--socket-path"), socket, QStringLiteral("--pid-file"),
                     dir + QStringLiteral("/speechd.pid"), QStringLiteral("--log-dir"), dir});
    if (!m_speechd.waitForStarted(5000))
        return m_speechdError = QStringLiteral("speech-dispatcher did not start: ") + m_speechd.errorString();
    core::SystemClock clock;
    for (int i = 0; i < 400 && !QFileInfo::exists(socket) && m_speechd.state() == QProcess::Running; ++i)
        clock.wait(25);
    if (!QFileInfo::exists(socket))
        return m_speechdError = QStringLiteral("speech-dispatcher opened no socket (see its log)");
    m_hadSpeechd = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
    m_oldSpeechd = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socket));
    return {};
}

void TestAudioServer::restoreEnvironment()
{
    if (m_hadSpeechd)
        qputenv("SPEECHD_ADDRESS", m_oldSpeechd);
    else
        qunsetenv("SPEECHD_ADDRESS");
    if (m_hadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    if (m_hadPulseServer)
        qputenv("PULSE_SERVER", m_oldPulseServer);
    else
        qunsetenv("PULSE_SERVER");
}

void TestAudioServer::kill()
{
    if (!m_started)
        return;
    // All are signalled before the first is waited for, so no server gets time to wind down in
    // order.
    for (const auto &p : m_servers)
        p->kill();
    for (const auto &p : m_servers)
        p->waitForFinished(3000);
    // With the list empty, stop() has only the speech-dispatcher, the socket file and the
    // environment left to deal with.
    m_servers.clear();
    stop();
}

void TestAudioServer::stop()
{
    if (!m_started)
        return;
    // Cleared first, so a second call, such as the destructor's after kill(), returns at once.
    m_started = false;
    if (m_speechd.state() != QProcess::NotRunning) {
        m_speechd.terminate();
        if (!m_speechd.waitForFinished(3000)) {
            m_speechd.kill();
            m_speechd.waitForFinished(3000);
        }
    }
    // A speech-dispatcher started on demand in our runtime folder is named by its pid file.
    QFile pidFile(m_runtime.path() + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 pid = pidFile.readAll().trimmed().toLongLong(&ok);
        // kill() with 0 or a negative number would signal whole process groups, and 1 is the init
        // process.
        if (ok && pid > 1)
            stopPid(pid);
    }
    // The one clients talk to first, the bus last.
    for (auto it = m_servers.rbegin(); it != m_servers.rend(); ++it) {
        QProcess &p = **it;
        p.terminate();
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(3000);
        }
    }
    m_servers.clear();
    // start() takes this file as the sign that the server is ready, so one left by a killed server
    // would end the next wait too early.
    QFile::remove(m_runtime.path() + QStringLiteral("/pulse/native"));
    restoreEnvironment();
}

namespace {

class AudioServerEnvironment : public ::testing::Environment {
public:
    static QString start()
    {
        // The pointer is set even when the start fails, so later calls return the same error
        // instead of trying again.
        if (!s_server) {
            s_server = new TestAudioServer;
            s_error = s_server->start();
        }
        return s_error;
    }
    static QString startSpeech()
    {
        // Speech needs the server, so the server's error is passed on and no speech-dispatcher is
        // tried.
        const QString server = start();
        return server.isEmpty() ? s_server->startSpeechDispatcher() : server;
    }
    static qint64 processId() { return s_server ? s_server->processId() : 0; }
    void TearDown() override
    {
        // Deleting it runs stop(). The null pointer afterwards makes processId() answer 0.
        delete s_server;
        s_server = nullptr;
    }

private:
    static inline TestAudioServer *s_server = nullptr;
    static inline QString s_error;
};

// Registers during static initialisation, before main() runs the tests. Google Test owns the
// object and deletes it; the constant exists only to make the call.
const auto *const kAudioServerEnvironment = ::testing::AddGlobalTestEnvironment(new AudioServerEnvironment);

} // namespace

QString sharedAudioServer()
{
    return AudioServerEnvironment::start();
}

QString sharedSpeechDispatcher()
{
    return AudioServerEnvironment::startSpeech();
}

// Unlike the two functions above, this never starts a server.
qint64 sharedAudioServerProcessId()
{
    return AudioServerEnvironment::processId();
}
