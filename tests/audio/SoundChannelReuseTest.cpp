// After some minutes of use the channels used to fall silent: replaying one media player was heard
// about one play in three. The channels now decode a file once and play it from memory; this plays
// one short sound a hundred times on one channel, listens to the sink, and counts what was heard.
#include "MonitorRecorder.h"
#include "TestAudioServer.h"
#include "TestSounds.h"
#include "audio/SoundChannels.h"
#include "audio/media/EngineSoundBackend.h"
#include "core/time/SystemClock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SoundChannelReuse, EveryReplayIsHeardAndTheFileIsDecodedOnce)
{
    const QString server = sharedAudioServer();
    if (!server.isEmpty())
        GTEST_SKIP() << "no PulseAudio test server: " << server.toStdString();
    QTemporaryDir dir;
    const QString step = dir.filePath(QStringLiteral("step.wav"));
    ASSERT_TRUE(testsounds::makeTone(step, 0.06));
    MonitorRecorder monitor;
    const QString recording = monitor.start();
    ASSERT_TRUE(recording.isEmpty()) << recording.toStdString();

    auto engine = std::make_shared<audio::SoundEngine>();
    audio::EngineSoundBackend backend(engine);
    core::SystemClock clock;
    audio::SoundChannels channels(backend, QStringLiteral("K27"), clock);
    // Each play waits until the monitor has heard one more sound end, so the count follows what was
    // heard rather than how fast a loaded machine ran the loop. A dropout shorter than kJoinMs inside
    // the 60 ms tone is still one sound; the silence awaited is longer, so two plays never join.
    constexpr int kPlays = 100;
    constexpr double kJoinMs = 100;
    constexpr double kSilenceMs = 150;
    auto heard = [&] { return monitor.sounds(600, kJoinMs); };
    for (int i = 0; i < kPlays; ++i) {
        // Waited and unwaited in turn, as the step and the tape sounds are.
        channels.PlaySnd(step, QStringLiteral("S2"), i % 2 == 0, 0);
        const QDeadlineTimer hangGuard(30000);
        for (;;) {
            const auto sounds = heard();
            if (sounds.size() > std::size_t(i) &&
                monitor.recordedMs() - (sounds.back().startMs + sounds.back().lengthMs) > kSilenceMs)
                break;
            ASSERT_FALSE(hangGuard.hasExpired()) << "play " << i + 1 << " was not heard";
            clock.wait(20);
        }
    }
    monitor.stop();
    EXPECT_EQ(heard().size(), std::size_t(kPlays));
    EXPECT_EQ(engine->cache.decodes(), 1);
    EXPECT_EQ(engine->engine.stalledPlays(), 0);

    // A file rewritten since is decoded afresh: the new, longer sound is what plays.
    ASSERT_TRUE(testsounds::makeTone(step, 0.5));
    QFile(step).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    MonitorRecorder again;
    ASSERT_TRUE(again.start().isEmpty());
    channels.PlaySnd(step, QStringLiteral("S2"), true, 0);
    again.stop();
    EXPECT_EQ(engine->cache.decodes(), 2);
    const auto sounds = again.sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].lengthMs, 500, 60);
}

} // namespace
