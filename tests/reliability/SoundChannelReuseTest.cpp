// The soak run froze K27 after some thousands of data steps: every step sound loaded its file
// afresh, and Qt 6.4's GStreamer player can dead-lock inside setSource. A channel now plays the
// same unchanged file again as it stands, and loads a file only when it is new or has changed.
#include "audio/media/MediaSoundBackend.h"
#include "audio/SoundChannels.h"
#include "core/time/SystemClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone lasting `ms`.
bool writeTone(const QString &path, int ms)
{
    constexpr int kRate = 8000;
    const int samples = kRate * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(std::int16_t(8000 * std::sin(2 * M_PI * 440 * i / kRate)), pcm.data() + 2 * i);
    QByteArray out;
    const auto u32 = [&out](std::uint32_t v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    const auto u16 = [&out](std::uint16_t v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out += "RIFF";
    u32(std::uint32_t(36 + pcm.size()));
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out += "data";
    u32(std::uint32_t(pcm.size()));
    out += pcm;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}

class SoundChannelReuse : public ::testing::Test {
protected:
    // How long a waited play of `path` on S2 takes, and how many loads it started.
    std::pair<qint64, int> waitedPlay(const QString &path)
    {
        int loads = 0;
        QMediaPlayer *before = m_backend.player(QStringLiteral("K27S2"));
        QMetaObject::Connection watch;
        if (before)
            watch = QObject::connect(before, &QMediaPlayer::mediaStatusChanged, [&loads](QMediaPlayer::MediaStatus s) {
                loads += s == QMediaPlayer::LoadingMedia;
            });
        QElapsedTimer timer;
        timer.start();
        m_channels.PlaySnd(path, QStringLiteral("S2"), true, 0);
        const qint64 ms = timer.elapsed();
        QObject::disconnect(watch);
        return {ms, before ? loads : 1};
    }

    QTemporaryDir m_dir;
    core::SystemClock m_clock;
    audio::MediaSoundBackend m_backend;
    audio::SoundChannels m_channels{m_backend, QStringLiteral("K27"), m_clock};
};

}  // namespace

TEST_F(SoundChannelReuse, SameFileIsPlayedAgainWithoutReloadingAndAChangedOneIsReloaded)
{
    const QString step = m_dir.filePath(QStringLiteral("step.wav"));
    const QString other = m_dir.filePath(QStringLiteral("other.wav"));
    ASSERT_TRUE(writeTone(step, 300));
    ASSERT_TRUE(writeTone(other, 300));

    const auto first = waitedPlay(step);
    EXPECT_GE(first.first, 250);
    for (int i = 0; i < 3; ++i) {
        const auto again = waitedPlay(step);
        EXPECT_EQ(again.second, 0) << "play " << i;
        EXPECT_GE(again.first, 250) << "play " << i;  // still played from the start to its end
    }
    // Unwaited plays restart the same loaded file.
    for (int i = 0; i < 20; ++i)
        m_channels.PlaySnd(step, QStringLiteral("S2"), false, 0);
    ASSERT_NE(m_backend.player(QStringLiteral("K27S2")), nullptr);
    EXPECT_EQ(m_backend.player(QStringLiteral("K27S2"))->playbackState(), QMediaPlayer::PlayingState);

    // Another file on the channel is loaded; so is the first file once it has been rewritten.
    EXPECT_EQ(waitedPlay(other).second, 1);
    EXPECT_EQ(waitedPlay(other).second, 0);
    ASSERT_TRUE(writeTone(other, 1200));
    const auto changed = waitedPlay(other);
    EXPECT_EQ(changed.second, 1);
    EXPECT_GE(changed.first, 1100);  // the new, longer sound
}
