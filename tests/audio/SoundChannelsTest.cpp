/*
 * Checks which commands SoundChannels sends, and in what order, with no audio device involved. A
 * fake backend writes each call as a command string into a log, and a fake clock writes its pauses
 * into the same log, so one list comparison covers both the device calls and the waits between
 * them. The sound files are empty: their names and their existence decide what is expected. The
 * rule that maps a name to a device type is also tested directly.
 */
#include "audio/SoundChannels.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The device as the command strings it would receive.
class RecordingBackend : public audio::SoundBackend {
public:
    void close(const QString &alias) override { log << u"close "_s + alias; }
    bool open(const QString &path, audio::DeviceType type, const QString &alias) override
    {
        // Indexed by the numeric value of DeviceType, so the entries have to stay in the order of
        // its enumerators.
        static const QString kinds[] = {u" type waveaudio alias "_s, u" type mpegvideo alias "_s,
                                        u" type sequencer alias "_s};
        // The bare file name keeps the expected strings independent of the temporary folder. The
        // line is logged before the result is returned, so a failed open shows up too.
        log << u"open \""_s + QFileInfo(path).fileName() + u'"' + kinds[int(type)] + alias + u" wait"_s;
        return openSucceeds;
    }
    // The trailing "wait" is what tells this blocking call from play() in the log.
    void playToEnd(const QString &alias) override { log << u"play "_s + alias + u" from 0 wait"_s; }
    void stop(const QString &alias) override { log << u"stop "_s + alias; }
    void play(const QString &alias) override { log << u"play "_s + alias + u" from 0"_s; }

    QStringList log;
    bool openSucceeds = true;
};

// Returns from every wait at once and only notes it. It holds a reference to the backend's log,
// which must outlive it.
class PauseClock : public core::Clock {
public:
    explicit PauseClock(QStringList &log) : m_log(log) {}
    QDateTime now() const override { return {}; }
    void wait(int ms) override { m_log << u"pause "_s + QString::number(ms); }
    // Logged so that a yield during PlaySnd would break the comparison, as no expected list
    // contains one.
    void yieldToPaint() override { m_log << u"yield"_s; }

private:
    QStringList &m_log;
};

class SoundChannelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "missing.wav" is left out on purpose, since a row below needs a file that does not
        // exist.
        for (const char *name : {"chime.wav", "CHIME.WAV", "tune.mp3", "soundmp3", "tune.mid", "chime.wave",
                                 "tune.midi", "tune.ogg"})
            QFile(m_dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    // Members are constructed in the order declared: the clock takes the backend's log, and the
    // channels take both, so this order must stay.
    RecordingBackend m_backend;
    PauseClock m_clock{m_backend.log};
    audio::SoundChannels m_channels{m_backend, u"K27"_s, m_clock};
};

TEST_F(SoundChannelsTest, CommandsSentByEndingAndWaiting)
{
    struct Row {
        const char *file;
        const char *channel;
        bool wait;
        int pauseMs;
        QStringList commands;
    };
    // An unwaited sound is expected as close, open, stop, play; a waited one as close, open and a
    // blocking play, with no stop. A pause follows only where pauseMs is not 0. "soundmp3" has no
    // dot and still opens, because the last three characters decide.
    const Row rows[] = {
        {"chime.wav",
         "S1",
         false,
         0,
         {u"close K27S1"_s, u"open \"chime.wav\" type waveaudio alias K27S1 wait"_s, u"stop K27S1"_s,
          u"play K27S1 from 0"_s}},
        {"CHIME.WAV",
         "S2",
         false,
         0,
         {u"close K27S2"_s, u"open \"CHIME.WAV\" type waveaudio alias K27S2 wait"_s, u"stop K27S2"_s,
          u"play K27S2 from 0"_s}},
        {"tune.mp3",
         "S3",
         true,
         0,
         {u"close K27S3"_s, u"open \"tune.mp3\" type mpegvideo alias K27S3 wait"_s,
          u"play K27S3 from 0 wait"_s}},
        {"soundmp3",
         "S2",
         true,
         250,
         {u"close K27S2"_s, u"open \"soundmp3\" type mpegvideo alias K27S2 wait"_s,
          u"play K27S2 from 0 wait"_s, u"pause 250"_s}},
        {"tune.mid",
         "S4",
         false,
         0,
         {u"close K27S4"_s, u"open \"tune.mid\" type sequencer alias K27S4 wait"_s, u"stop K27S4"_s,
          u"play K27S4 from 0"_s}},
        // Another ending: the channel is closed and stays silent.
        {"chime.wave", "S1", false, 0, {u"close K27S1"_s}},
        {"tune.midi", "S1", true, 0, {u"close K27S1"_s}},
        {"tune.ogg", "S1", false, 0, {u"close K27S1"_s}},
        // A missing file sends nothing: the channel's sound goes on.
        {"missing.wav", "S1", false, 0, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        // All rows share one backend, so the commands of the row before must be dropped first.
        m_backend.log.clear();
        m_channels.PlaySnd(path(row.file), QString::fromLatin1(row.channel), row.wait, row.pauseMs);
        EXPECT_EQ(m_backend.log, row.commands);
    }
}

TEST_F(SoundChannelsTest, EmptyPathAndFailedOpen)
{
    m_channels.PlaySnd(QString(), u"S1"_s, false, 0);
    EXPECT_TRUE(m_backend.log.isEmpty());
    m_channels.PlaySnd(m_dir.path(), u"S1"_s, false, 0); // a folder is no sound file
    EXPECT_TRUE(m_backend.log.isEmpty());

    // After a failed open neither the play nor the 100 ms pause may follow, although the call
    // asked for both.
    m_backend.openSucceeds = false;
    m_channels.PlaySnd(path("chime.wav"), u"S2"_s, true, 100);
    EXPECT_EQ(m_backend.log,
              (QStringList{u"close K27S2"_s, u"open \"chime.wav\" type waveaudio alias K27S2 wait"_s}));
}

// No channel has been opened here, yet each one still gets its close.
TEST_F(SoundChannelsTest, CloseAllClosesTheFourChannelsInOrder)
{
    m_channels.CloseAllSnd();
    EXPECT_EQ(m_backend.log,
              (QStringList{u"close K27S1"_s, u"close K27S2"_s, u"close K27S3"_s, u"close K27S4"_s}));
}

// Exactly three characters are taken, then trimmed and compared. "MID" is long enough on its own,
// and in "a. mp3" the space lies outside the three; " id" trims to two characters and matches
// nothing.
TEST(DeviceType, LastThreeCharactersUpperCasedAndTrimmed)
{
    using audio::DeviceType;
    EXPECT_EQ(audio::deviceTypeFor(u"a.Wav"_s), DeviceType::WaveAudio);
    EXPECT_EQ(audio::deviceTypeFor(u"a. mp3"_s), DeviceType::MpegVideo);
    EXPECT_EQ(audio::deviceTypeFor(u"MID"_s), DeviceType::Sequencer);
    EXPECT_EQ(audio::deviceTypeFor(u" id"_s), std::nullopt);
    EXPECT_EQ(audio::deviceTypeFor(u"a.wav "_s), std::nullopt); // "av " trims to "AV"
}

} // namespace
