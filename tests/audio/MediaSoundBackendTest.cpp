#include "TestSounds.h"
#include "audio/SoundChannels.h"
#include "audio/media/MediaSoundBackend.h"
#include "core/time/SystemClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MediaSoundBackendTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    core::SystemClock m_clock;
    audio::MediaSoundBackend m_backend;
    audio::SoundChannels m_channels{m_backend, QStringLiteral("K27"), m_clock};
};

// Each real file is played waited, twice on the same channel: each call lasts about the sound's
// length.
TEST_F(MediaSoundBackendTest, WaitedPlayOfEachTypeLastsTheSound)
{
    struct Row {
        const char *name;
        double seconds;
    };
    for (const Row row : {Row{"tone.wav", 0.5}, Row{"tone.mp3", 0.5}, Row{"tune.mid", 0.5}}) {
        SCOPED_TRACE(row.name);
        const QString file = path(row.name);
        ASSERT_TRUE(QString::fromLatin1(row.name).endsWith(u"mid") ? testsounds::makeMidi(file, row.seconds)
                                                                   : testsounds::makeTone(file, row.seconds));
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            QElapsedTimer timer;
            timer.start();
            m_channels.PlaySnd(file, QStringLiteral("S2"), true, 0);
            const qint64 ms = timer.elapsed();
            EXPECT_GE(ms, 400);
            // Under the wait's own bound (length + 15 s): the end of the sound ended the wait.
            // Loading the MIDI synthesiser takes seconds under the sanitizers on a loaded machine.
            EXPECT_LT(ms, 12000);
            QMediaPlayer *player = m_backend.player(QStringLiteral("K27S2"));
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(player->mediaStatus(), QMediaPlayer::EndOfMedia);
        }
    }
}

} // namespace

namespace {

bool playing(const audio::MediaSoundBackend &backend, const char *alias)
{
    const QMediaPlayer *player = backend.player(QString::fromLatin1(alias));
    return player && player->playbackState() == QMediaPlayer::PlayingState;
}

// Unwaited sounds return at once and play side by side; a missing file leaves the channel
// playing, a file of another type closes it; a second sound restarts the channel.
TEST_F(MediaSoundBackendTest, ChannelsPlaySideBySide)
{
    const QString longTone = path("long.wav"), other = path("other.mp3"), text = path("note.txt");
    ASSERT_TRUE(testsounds::makeTone(longTone, 3.0));
    ASSERT_TRUE(testsounds::makeTone(other, 3.0));
    QFile(text).open(QIODevice::WriteOnly);

    QElapsedTimer timer;
    timer.start();
    m_channels.PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    EXPECT_LT(timer.elapsed(), 1000);
    m_channels.PlaySnd(other, QStringLiteral("S2"), false, 0);
    m_clock.wait(600);
    EXPECT_TRUE(playing(m_backend, "K27S1"));
    EXPECT_TRUE(playing(m_backend, "K27S2"));
    EXPECT_GT(m_backend.player(QStringLiteral("K27S1"))->position(), 300);

    m_channels.PlaySnd(path("missing.wav"), QStringLiteral("S1"), false, 0);
    EXPECT_TRUE(playing(m_backend, "K27S1"));

    m_channels.PlaySnd(longTone, QStringLiteral("S1"), false, 0);
    m_clock.wait(100);
    EXPECT_TRUE(playing(m_backend, "K27S1"));
    EXPECT_LT(m_backend.player(QStringLiteral("K27S1"))->position(), 500);

    m_channels.PlaySnd(text, QStringLiteral("S1"), false, 0);
    EXPECT_FALSE(playing(m_backend, "K27S1"));
    EXPECT_TRUE(playing(m_backend, "K27S2"));

    m_channels.CloseAllSnd();
    EXPECT_FALSE(playing(m_backend, "K27S2"));
}

// A file that is not a sound cannot be opened: the call returns at once, silent, and the
// channel's next sound plays.
TEST_F(MediaSoundBackendTest, BrokenFileIsSilent)
{
    const QString broken = path("broken.wav");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF this is not a wave file");
    file.close();
    QElapsedTimer timer;
    timer.start();
    m_channels.PlaySnd(broken, QStringLiteral("S2"), true, 0);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(m_backend.player(QStringLiteral("K27S2")), nullptr);

    const QString tone = path("tone.wav");
    ASSERT_TRUE(testsounds::makeTone(tone, 0.5));
    timer.restart();
    m_channels.PlaySnd(tone, QStringLiteral("S2"), true, 0);
    EXPECT_GE(timer.elapsed(), 400);
    ASSERT_NE(m_backend.player(QStringLiteral("K27S2")), nullptr);
    EXPECT_EQ(m_backend.player(QStringLiteral("K27S2"))->mediaStatus(), QMediaPlayer::EndOfMedia);
}

} // namespace
