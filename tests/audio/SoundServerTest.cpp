// The sound server as a desk has it: started after K27, killed and started again, stopped (SIGSTOP)
// for seconds, and left idle. Each test runs a server of its own and listens to its null sink.
#include "MonitorRecorder.h"
#include "TestAudioServer.h"
#include "TestSounds.h"
#include "audio/SoundChannels.h"
#include "audio/media/EngineSoundBackend.h"
#include "core/time/InputHold.h"
#include "core/time/SystemClock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using audio::PcmEngine;

// Standard error as the user sees it (what SDL and the libraries below it print included), kept in
// a file while the object lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("stderr"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { release(); }
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QList<QByteArray> lines() const
    {
        QFile file(m_dir.filePath(QStringLiteral("stderr")));
        file.open(QIODevice::ReadOnly);
        return file.readAll().split('\n');
    }

private:
    QTemporaryDir m_dir;
    int m_saved = -1;
};

int countContaining(const QList<QByteArray> &lines, const char *text)
{
    return int(
        std::count_if(lines.begin(), lines.end(), [text](const QByteArray &l) { return l.contains(text); }));
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Until the server starts, K27 looks for it where it will be, and nowhere else.
        for (const auto &[name, value] : {std::pair{"PULSE_SERVER", m_server.address()},
                                          std::pair{"XDG_RUNTIME_DIR", m_server.runtimeDir()}}) {
            m_oldEnvironment.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(value));
        }
        ASSERT_TRUE(testsounds::makeTone(m_step, 0.2));
        ASSERT_TRUE(testsounds::makeTone(m_chime, 1.0));
    }
    void TearDown() override
    {
        m_channels.reset();
        m_backend.reset();
        m_server.stop();
        for (const auto &[name, value] : m_oldEnvironment) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    void startServer()
    {
        const QString error = m_server.start();
        if (!error.isEmpty())
            GTEST_SKIP() << "no " << TestAudioServer::kindName() << " test server: " << error.toStdString();
    }
    void makeK27()
    {
        m_backend = std::make_unique<audio::EngineSoundBackend>(std::make_shared<audio::SoundEngine>());
        m_channels = std::make_unique<audio::SoundChannels>(*m_backend, QStringLiteral("K27"), m_clock);
    }
    PcmEngine &engine() { return m_backend->engine().engine; }
    void step(bool wait = true) { m_channels->PlaySnd(m_step, QStringLiteral("S2"), wait, 0); }
    // Waits for `done`, which the engine's own threads bring about; the deadline only guards against hangs.
    template <typename Done> bool eventually(Done done, int guardMs = 20000)
    {
        const QDeadlineTimer guard(guardMs);
        while (!done()) {
            if (guard.hasExpired())
                return false;
            m_clock.wait(20);
        }
        return true;
    }
    // Lets what waited for the input hold run, as the window's event loop does (a clock wait holds).
    static void runHeldActions()
    {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The step sound played while `monitor` records, heard as itself, after `before` step sounds.
    void expectStepHeard(MonitorRecorder &monitor, std::size_t before = 0)
    {
        step();
        m_clock.wait(250);
        monitor.stop();
        const auto sounds = monitor.soundsThroughDropouts();
        ASSERT_EQ(sounds.size(), before + 1);
        for (const auto &sound : sounds)
            EXPECT_NEAR(sound.lengthMs, 200, 60);
    }

    QTemporaryDir m_dir;
    const QString m_step = m_dir.filePath(QStringLiteral("step.wav"));
    const QString m_chime = m_dir.filePath(QStringLiteral("chime.wav"));
    TestAudioServer m_server;
    core::SystemClock m_clock;
    std::unique_ptr<audio::EngineSoundBackend> m_backend;
    std::unique_ptr<audio::SoundChannels> m_channels;
    std::vector<std::pair<const char *, QByteArray>> m_oldEnvironment;
};

// K27 before the server, then the server killed and started again: each time the server is found
// within about two seconds of its start with no sound asking for it, silence is said once (not at
// every sound), and nothing else reaches standard error.
TEST_F(SoundServerTest, AServerStartedLateOrAgainIsFoundWithinTwoSeconds)
{
    StderrCapture err;
    makeK27();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        EXPECT_GE(timer.elapsed(), 190) << "a silent waited play lasts its sound";
    }
    EXPECT_FALSE(engine().hasDevice());

    for (const char *phase : {"started late", "started again"}) {
        SCOPED_TRACE(phase);
        startServer();
        if (IsSkipped())
            return;
        MonitorRecorder monitor;
        ASSERT_TRUE(monitor.start().isEmpty());
        m_clock.wait(2000);
        expectStepHeard(monitor);
        EXPECT_TRUE(engine().hasDevice());

        m_server.kill();
        ASSERT_TRUE(eventually([&] { return !engine().hasDevice(); })) << "the server's end was not seen";
        step(); // silent; said once already
        step();
    }
    err.release();
    const QList<QByteArray> lines = err.lines();
    const QByteArray all = lines.join('\n');
    EXPECT_EQ(countContaining(lines, "sounds play silently"), 3) << all.constData();
    EXPECT_EQ(countContaining(lines, "sounds are heard again"), 2) << all.constData();
    EXPECT_EQ(countContaining(lines, "ALSA"), 0) << all.constData();
}

// The server stopped inside a waited chime and kept stopped for five seconds: the wait ends about
// when the chime would have, a press made inside it runs right after it, the window's timers run on
// and unwaited sounds return at once throughout; after SIGCONT every sound is heard and on time.
TEST_F(SoundServerTest, AStalledServerHoldsNeitherTheWindowNorThePresses)
{
    startServer();
    if (IsSkipped())
        return;
    makeK27();
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start().isEmpty());
    step();
    ASSERT_TRUE(engine().hasDevice());
    const auto server = pid_t(m_server.processId());

    QElapsedTimer sinceStop;
    QTimer::singleShot(200, [&] {
        ::kill(server, SIGSTOP);
        sinceStop.start();
    });
    // Resumed from a thread of its own, so that nothing the window waits for can keep it stopped.
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5200));
        ::kill(server, SIGCONT);
    });
    qint64 pressRanAt = -1;
    QElapsedTimer timer;
    timer.start();
    QTimer::singleShot(400, [&] { core::InputHold::run([&] { pressRanAt = timer.elapsed(); }); });
    m_channels->PlaySnd(m_chime, QStringLiteral("S3"), true, 0);
    const qint64 waited = timer.elapsed();
    EXPECT_LT(waited, 1000 + PcmEngine::kStallMarginMs + 1000) << "not the hang guard's 10 s";
    runHeldActions();
    EXPECT_GE(pressRanAt, waited) << "the press ran inside the wait";
    EXPECT_LT(pressRanAt, waited + 500);

    // Still stopped: the window's timers keep their pace, and a press returns at once.
    qint64 longestTick = 0, lastTick = timer.elapsed();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestTick = std::max(longestTick, timer.elapsed() - lastTick);
        lastTick = timer.elapsed();
    });
    ticks.start(50);
    while (sinceStop.elapsed() < 4500) {
        QElapsedTimer press;
        press.start();
        step(false);
        EXPECT_LT(press.elapsed(), 1000);
        m_clock.wait(300);
    }
    ticks.stop();
    EXPECT_LT(longestTick, 1000);
    resume.join();

    // Back: waited sounds take their own length again, and each is heard.
    monitor.stop();
    MonitorRecorder after;
    ASSERT_TRUE(after.start().isEmpty());
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer press;
        press.start();
        step();
        EXPECT_LT(press.elapsed(), 200 + 1000);
        m_clock.wait(250);
    }
    after.stop();
    const auto sounds = after.soundsThroughDropouts();
    ASSERT_GE(sounds.size(), 3u);
    // Whole and not held: a busy machine may still stretch one by a hole of a few blocks that the
    // recording does not show as silence.
    for (std::size_t i = sounds.size() - 3; i < sounds.size(); ++i)
        EXPECT_NEAR(sounds[i].lengthMs, 200, 100);
}

int k27StreamsAtTheServer()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(10000);
    const QByteArray out = pactl.readAllStandardOutput().trimmed();
    return out.isEmpty() ? 0 : int(out.count('\n')) + 1;
}

// Without sound for a while, K27's stream is closed, so the sink can suspend; the next sound opens
// it again and is heard whole.
TEST_F(SoundServerTest, AStreamWithoutSoundIsClosedAndOpensForTheNextSound)
{
    startServer();
    if (IsSkipped())
        return;
    makeK27();
    // Recorded throughout: a null sink that nothing records from wakes seconds late for a new stream.
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start().isEmpty());
    step();
    EXPECT_EQ(k27StreamsAtTheServer(), 1);
    QElapsedTimer idle;
    idle.start();
    ASSERT_TRUE(eventually([] { return k27StreamsAtTheServer() == 0; }));
    EXPECT_GE(idle.elapsed(), audio::AudioDevice::kIdleCloseMs - 500);
    EXPECT_EQ(engine().device().opens(), 1);

    expectStepHeard(monitor, 1);
    EXPECT_EQ(engine().device().opens(), 2);
    EXPECT_EQ(engine().stalledPlays(), 0);
}

} // namespace
