// The sound channels on the real engine, played to a PulseAudio null sink and checked by listening to
// its monitor: what was heard, how long, and how often.
#include "audio/media/EngineSoundBackend.h"
#include "MonitorRecorder.h"
#include "TestAudioServer.h"
#include "TestSounds.h"
#include "audio/LocalWait.h"
#include "audio/SoundChannels.h"
#include "core/time/SystemClock.h"
#include "support/Warnings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using audio::PcmEngine;

class EngineSoundBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = sharedAudioServer();
        if (!server.isEmpty())
            GTEST_SKIP() << "no PulseAudio test server: " << server.toStdString();
        const QString recording = m_monitor.start();
        ASSERT_TRUE(recording.isEmpty()) << recording.toStdString();
        m_backend = std::make_unique<audio::EngineSoundBackend>(std::make_shared<audio::SoundEngine>());
        m_channels = std::make_unique<audio::SoundChannels>(*m_backend, QStringLiteral("K27"), m_clock);
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString tone(const char *name, double seconds)
    {
        const QString file = path(name);
        const bool made =
            file.endsWith(u"mid") ? testsounds::makeMidi(file, seconds) : testsounds::makeTone(file, seconds);
        EXPECT_TRUE(made) << name;
        return file;
    }
    PcmEngine &engine() { return m_backend->engine().engine; }
    // Decoded ahead, so that their plays start within the call, as the options' sounds do.
    void decodeAhead(const QStringList &files)
    {
        m_channels->prepare(files);
        audio::LocalWait wait;
        QTimer poll;
        wait.wakeOn(&poll, &QTimer::timeout);
        poll.start(10);
        ASSERT_TRUE(wait.until([&] { return m_backend->engine().cache.loading().empty(); }, 30000));
    }
    // A busy machine can starve the stream for a block or two: such a dropout splits no sound.
    std::vector<MonitorRecorder::Sound> heard()
    {
        m_monitor.stop();
        return m_monitor.soundsThroughDropouts();
    }

    QTemporaryDir m_dir;
    core::SystemClock m_clock;
    MonitorRecorder m_monitor;
    std::unique_ptr<audio::EngineSoundBackend> m_backend;
    std::unique_ptr<audio::SoundChannels> m_channels;
};

// Each type played waited, twice: the call lasts the sound, the device (not a guard) ended it, and
// the sink heard each play whole.
TEST_F(EngineSoundBackendTest, WaitedPlayOfEachTypeIsHeardToItsEnd)
{
    struct Row {
        const char *name;
        double seconds;
    };
    const Row rows[] = {{"tone.wav", 0.5}, {"tone.mp3", 0.5}, {"tune.mid", 0.5}};
    std::vector<QString> files;
    for (const Row &row : rows)
        files.push_back(tone(row.name, row.seconds));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        for (int time = 1; time <= 2; ++time) {
            QElapsedTimer timer;
            timer.start();
            m_channels->PlaySnd(file, QStringLiteral("S2"), true, 0);
            EXPECT_GE(timer.elapsed(), 450);
            EXPECT_FALSE(m_backend->playing(QStringLiteral("K27S2")));
            m_clock.wait(250); // a gap the recording tells from a dropout
        }
    }
    EXPECT_TRUE(engine().hasDevice());
    EXPECT_EQ(engine().stalledPlays(), 0);
    const auto sounds = heard();
    ASSERT_EQ(sounds.size(), 6u) << "plays heard";
    for (const auto &s : sounds)
        EXPECT_NEAR(s.lengthMs, 500, 80); // the MIDI note's release rings a little longer
}

// A server that gets the processor only now and then, as on a machine far busier than its cores,
// plays the sound slowly and with holes: the waited play lasts until the device has played all of
// it, long past the sound's expected end, and the sink hears all of it.
TEST_F(EngineSoundBackendTest, AStarvedServerDelaysTheSoundButCutsNoneOfIt)
{
    const QString file = tone("long.wav", 3.0);
    const auto server = pid_t(sharedAudioServerProcessId());
    ASSERT_GT(server, 0);
    // Stopped for 120 ms of every 180, from a thread of its own so that nothing the test waits for
    // can keep the server stopped; given up after 30 s as a guard against hangs.
    std::atomic<bool> over{false};
    std::thread stutter([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while (!over && std::chrono::steady_clock::now() < until) {
            ::kill(server, SIGSTOP);
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            ::kill(server, SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    });
    QElapsedTimer timer;
    timer.start();
    m_channels->PlaySnd(file, QStringLiteral("S2"), true, 0);
    const qint64 played = timer.elapsed();
    over = true;
    stutter.join();
    EXPECT_GT(played, 3000 + PcmEngine::kStallMarginMs);
    EXPECT_EQ(engine().stalledPlays(), 0);
    m_monitor.stop();
    const auto sounds = m_monitor.soundsThroughDropouts(600, 40, 400);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].lengthMs, 3000, 100);
}

// A window busy for two seconds while a short sound ends beside a long one: the short play is over
// and the device is well, so nothing is cut and no device is taken as stuck.
TEST_F(EngineSoundBackendTest, ABusyWindowCutsNoSoundBesideTheOneThatEnded)
{
    const QString shortTone = tone("short.wav", 0.2), longTone = tone("long.wav", 3.0);
    decodeAhead({shortTone, longTone});
    m_channels->PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    m_channels->PlaySnd(shortTone, QStringLiteral("S2"), false, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int i = 0; i < 600 && m_backend->playing(QStringLiteral("K27S1")); ++i)
        m_clock.wait(50); // a guard against hangs only
    EXPECT_EQ(engine().stalledPlays(), 0);
    const auto sounds = heard();
    ASSERT_EQ(sounds.size(), 1u) << "the short sound lies within the long one";
    EXPECT_NEAR(sounds[0].lengthMs, 3000, 100);
}

// Unwaited sounds return at once and play side by side; a missing file leaves the channel
// playing, a file of another type closes it; the same file again restarts it.
TEST_F(EngineSoundBackendTest, ChannelsPlaySideBySideAndRestart)
{
    const QString longTone = tone("long.wav", 1.0), other = tone("other.mp3", 1.0);
    const QString text = path("note.txt");
    QFile(text).open(QIODevice::WriteOnly);
    decodeAhead({longTone, other});

    m_channels->PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    m_channels->PlaySnd(other, QStringLiteral("S2"), false, 0);
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S1")));
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S2")));
    m_channels->PlaySnd(path("missing.wav"), QStringLiteral("S1"), false, 0);
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S1")));
    m_clock.wait(300);
    const std::uint64_t before = m_backend->lastPlay(QStringLiteral("K27S1"));
    m_channels->PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    const double restartedAt = double(sinceFirst.elapsed());
    EXPECT_NE(m_backend->lastPlay(QStringLiteral("K27S1")), before);
    EXPECT_FALSE(engine().isPlaying(before));
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S1")));

    // Heard as one sound: S1 from its start, S2 beside it, S1 again from its start to its end.
    m_clock.wait(1400);
    const auto sounds = heard();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].lengthMs, restartedAt + 1000, 120);

    // A text file closes the channel; the other plays on.
    m_channels->PlaySnd(other, QStringLiteral("S2"), false, 0);
    m_channels->PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    m_channels->PlaySnd(text, QStringLiteral("S1"), false, 0);
    EXPECT_FALSE(m_backend->playing(QStringLiteral("K27S1")));
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S2")));
    m_channels->CloseAllSnd();
    EXPECT_FALSE(m_backend->playing(QStringLiteral("K27S2")));
}

// A file that is not a sound plays nothing and says why, once per file, on standard error and to
// whoever asks (the options dialog's sound page); the channel's next sound plays.
TEST_F(EngineSoundBackendTest, BrokenFilesSayWhyOnceAndTheNextSoundPlays)
{
    const QString good = tone("good.wav", 0.3);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray wav = goodFile.readAll();
    QByteArray random(4000, '\0');
    std::uint32_t seed = 27;
    for (char &c : random)
        c = char((seed = seed * 1664525u + 1013904223u) >> 24);
    const QByteArray midiHeader = QByteArray::fromHex("4d546864000000060000000100604d54726b");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason; // a word of the reason
    } rows[] = {{"cut.wav", wav.left(20), ""},
                {"empty.wav", {}, "empty"},
                {"empty.mp3", {}, "empty"},
                {"empty.mid", {}, "empty"},
                {"random.wav", random, ""},
                {"notmpeg.mp3", "RIFF this is not a sound file at all", ""},
                {"longtrack.mid",
                 midiHeader + QByteArray::fromHex("00001000") + QByteArray::fromHex("00903c40"),
                 "past the end"},
                {"header.mid", "MThd but nothing more", "MIDI"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(path(row.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();
        const QStringList first = support::warningsDuring(
            [&] { m_channels->PlaySnd(file.fileName(), QStringLiteral("S2"), true, 0); });
        ASSERT_EQ(first.size(), 1) << first.join(u'\n').toStdString();
        EXPECT_TRUE(first[0].contains(file.fileName())) << first[0].toStdString();
        EXPECT_TRUE(first[0].contains(QLatin1String(row.reason))) << first[0].toStdString();
        EXPECT_EQ(m_channels->problems().problem(file.fileName()), first[0].section(u':', 1).trimmed());
        EXPECT_EQ(m_backend->lastPlay(QStringLiteral("K27S2")), 0u);
        const QStringList again = support::warningsDuring(
            [&] { m_channels->PlaySnd(file.fileName(), QStringLiteral("S2"), true, 0); });
        EXPECT_TRUE(again.isEmpty()) << again.join(u'\n').toStdString();
    }
    m_channels->PlaySnd(good, QStringLiteral("S2"), true, 0);
    EXPECT_TRUE(m_channels->problems().problem(good).isEmpty());
    const auto sounds = heard();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].lengthMs, 300, 60);
}

// A play started on the waited channel while the wait runs (a timer, an event handled inside the
// wait) cuts the waited sound: the wait ends, and the new sound is heard whole. A play on another
// channel leaves the wait alone.
TEST_F(EngineSoundBackendTest, NestedPlayOnTheWaitedChannelEndsTheWait)
{
    const QString waited = tone("waited.wav", 2.0), nested = tone("nested.wav", 0.4);
    const QString beside = tone("beside.mp3", 0.3);
    decodeAhead({waited, nested, beside});
    std::uint64_t waitedPlay = 0;
    std::vector<std::pair<std::uint64_t, PcmEngine::End>> ends;
    QObject::connect(&engine(), &PcmEngine::ended,
                     [&ends](int, std::uint64_t id, PcmEngine::End how) { ends.emplace_back(id, how); });
    QTimer::singleShot(200, [&] {
        waitedPlay = m_backend->lastPlay(QStringLiteral("K27S2"));
        m_channels->PlaySnd(beside, QStringLiteral("S1"), false, 0);
    });
    QTimer::singleShot(600, [&] { m_channels->PlaySnd(nested, QStringLiteral("S2"), false, 0); });
    QElapsedTimer timer;
    timer.start();
    m_channels->PlaySnd(waited, QStringLiteral("S2"), true, 0);
    EXPECT_GE(timer.elapsed(), 550);
    // The cut ended the wait, not the end of the sound; the play beside it had no say.
    ASSERT_NE(waitedPlay, 0u);
    EXPECT_EQ(std::count(ends.begin(), ends.end(), std::pair{waitedPlay, PcmEngine::End::Cut}), 1);
    EXPECT_TRUE(m_backend->playing(QStringLiteral("K27S2")));
    m_clock.wait(700);
    const auto sounds = heard();
    // The waited sound, the one beside it and the nested one make one stretch: cut at 0.6 s, then 0.4 s.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].lengthMs, 1000, 150);
}

// Sounds named ahead are decoded on a worker thread; their first play then decodes nothing.
TEST_F(EngineSoundBackendTest, PreparedSoundsAreDecodedAhead)
{
    const QString midi = tone("tune.mid", 0.5), wav = tone("tone.wav", 0.3);
    audio::PcmCache &cache = m_backend->engine().cache;
    m_channels->prepare({midi, wav, path("missing.wav"), path("note.txt")});
    audio::LocalWait wait;
    QTimer poll;
    wait.wakeOn(&poll, &QTimer::timeout);
    poll.start(10);
    ASSERT_TRUE(wait.until([&] { return cache.decodes() == 2 && cache.loading().empty(); }, 60000));
    m_channels->PlaySnd(midi, QStringLiteral("S2"), true, 0);
    m_clock.wait(250);
    m_channels->PlaySnd(wav, QStringLiteral("S2"), true, 0);
    EXPECT_EQ(cache.decodes(), 2);
    EXPECT_EQ(heard().size(), 2u);
}

// A file whose sound does not fit the cache is played as it is read: the press returns at once,
// the sound is heard whole and without a break, and nothing of it is kept.
TEST_F(EngineSoundBackendTest, ASoundLongerThanTheCacheIsStreamedWhole)
{
    const QString file = tone("long.wav", 6.0);
    auto engine = std::make_shared<audio::SoundEngine>(512u << 10); // streams from 1.5 s on
    audio::EngineSoundBackend backend(engine);
    audio::SoundChannels channels(backend, QStringLiteral("K27"), m_clock);
    QElapsedTimer timer;
    timer.start();
    channels.PlaySnd(file, QStringLiteral("S2"), false, 0);
    EXPECT_LT(timer.elapsed(), 50) << "the press waited for the file";
    m_clock.wait(2000);
    // Waited, from the start again: the call lasts the sound.
    timer.restart();
    channels.PlaySnd(file, QStringLiteral("S2"), true, 0);
    EXPECT_GE(timer.elapsed(), 5900);
    EXPECT_EQ(engine->cache.entries(), 0);
    const auto sounds = heard();
    ASSERT_EQ(sounds.size(), 1u) << "cut at 2 s and started again: one stretch";
    EXPECT_NEAR(sounds[0].lengthMs, 8000, 150);
}

TEST(EngineWithoutDevice, WaitedPlayStillLastsTheSound)
{
    // No server at this address: the engine plays in silence, for the sound's length.
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/k27/pulse/native");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(testsounds::makeTone(file, 0.4));
    audio::EngineSoundBackend backend(std::make_shared<audio::SoundEngine>());
    core::SystemClock clock;
    audio::SoundChannels channels(backend, QStringLiteral("K27"), clock);
    QElapsedTimer timer;
    timer.start();
    channels.PlaySnd(file, QStringLiteral("S2"), true, 0);
    EXPECT_GE(timer.elapsed(), 390);
    if (oldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer);
}

} // namespace
