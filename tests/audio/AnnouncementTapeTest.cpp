/*
 * Drives audio::AnnouncementTape against a fake speech engine and a fake sound player that write
 * to one shared log, so expectations compare sounds, stops and spoken lines in exact order. The
 * tests write small CP932 CSV files into a temporary folder, load them by route name and step
 * through them with TapeNext and TapeBack. InitTape has to come before anything that needs the
 * engine, since the tape gets it from a factory at that point. Options are changed on the fixture
 * after the tape is built, and the tape is expected to follow them. What the engine is told to
 * prepare is kept apart from the log.
 */
#include "audio/AnnouncementTape.h"
#include "QtPrinters.h"
#include "audio/SpeechTexts.h"
#include "core/text/Cp932.h"
#include "support/SilentCompanionLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Sounds and speech in one log, so their order shows.
class RecordingEngine : public audio::SpeechEngine {
public:
    explicit RecordingEngine(QStringList &log) : m_log(log) {}
    bool speak(const QString &text) override
    {
        m_log << u"speak "_s + text;
        // The call is logged before its result is given, so a call made to fail still shows in the
        // log.
        return speakSucceeds;
    }
    bool stop() override
    {
        m_log << u"stop"_s;
        return stopSucceeds;
    }
    // Set by the test and independent of speak(), so an engine can accept a line and still report
    // an error afterwards.
    State state() const override { return stateAfterSpeaking; }
    // Not logged, so the order checks see just sounds, stops and speech; each call replaces the
    // lines of the one before.
    void prepare(const QStringList &texts) override { prepared = texts; }
    void showAdjustDialog(QWidget *, const QString &title) override { m_log << u"adjust "_s + title; }

    QStringList prepared; // the last lines handed to prepare()

    bool speakSucceeds = true, stopSucceeds = true;
    State stateAfterSpeaking = State::Speaking;

private:
    QStringList &m_log;
};

class RecordingSound : public core::SoundPlayer {
public:
    explicit RecordingSound(QStringList &log) : m_log(log) {}
    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        // A waited sound without a pause reads "PlaySnd s3.wav S3 1 0": path, channel, wait as 0
        // or 1, then the pause in ms.
        m_log << u"PlaySnd %1 %2 %3 %4"_s.arg(path, channel).arg(int(wait)).arg(pauseMs);
    }
    void CloseAllSnd() override { m_log << u"CloseAllSnd"_s; }

private:
    QStringList &m_log;
};

// Member order matters: the tape is declared last because it is built from the members above it,
// and it is destroyed first, while the log its engine writes to still exists.
class AnnouncementTapeTest : public ::testing::Test {
protected:
    AnnouncementTapeTest()
    {
        options.tapeSound = u"s3.wav"_s;
        // Picked by a line's sound flag, counted from 1: flag 1 gives s4.wav, 2 gives s5.wav, 3
        // gives s6.wav, and 0 gives no sound.
        options.tapeFlagSounds = {u"s4.wav"_s, u"s5.wav"_s, u"s6.wav"_s};
    }

    void write(const QString &name, const char16_t *text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(core::text::encodeCp932(QString::fromUtf16(text)));
    }
    void load(const QString &route) { tape.LoadTape(dir.path() + u'/', route); }
    // The log since the last call.
    QStringList take() { return std::exchange(log, {}); }

    QTemporaryDir dir;
    QStringList log;
    core::Options options;
    RecordingSound sound{log};
    support::SilentCompanionLibrary companion;
    // Not owned: set when the factory runs, and usable just as long as the tape keeps its engine.
    RecordingEngine *engine = nullptr;
    audio::AnnouncementTape tape{options, sound, companion, [this] {
                                     auto e = std::make_unique<RecordingEngine>(log);
                                     engine = e.get();
                                     return e;
                                 }};
};

TEST_F(AnnouncementTapeTest, FrameFollowsInitAndLoad)
{
    EXPECT_FALSE(tape.frameEnabled());
    EXPECT_EQ(tape.frameCaption(), audio::texts::kTapeUnavailable);
    int frameSignals = 0;
    QObject::connect(&tape, &audio::AnnouncementTape::frameChanged, [&frameSignals] { ++frameSignals; });

    tape.InitTape();
    EXPECT_TRUE(tape.TapeAvailable());
    EXPECT_TRUE(tape.frameEnabled());
    EXPECT_EQ(tape.frameCaption(), u"音合使用可");
    EXPECT_FALSE(tape.buttonsEnabled()); // until the first tape is loaded
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(frameSignals, 1);

    // Fields are the text, the step flag and the sound flag.
    write(u"12Tp.csv"_s, u"a,0,0\r\n"); // the name is matched without regard to case
    load(u"12"_s);
    EXPECT_EQ(tape.GetTapeCount(), 1);
    EXPECT_TRUE(tape.buttonsEnabled());

    load(u"99"_s); // no file: frame off, buttons and the previous tape stay
    EXPECT_FALSE(tape.frameEnabled());
    EXPECT_TRUE(tape.buttonsEnabled());
    EXPECT_EQ(tape.GetTapeCount(), 1);

    tape.setFrameEnabled(true); // the display clear's release
    tape.TapeNext();
    EXPECT_EQ(take(), (QStringList{u"PlaySnd s3.wav S3 1 0"_s, u"stop"_s, u"speak a"_s}));

    write(u"13tp.csv"_s, u"a,1\r\n"); // incomplete: no tape at all
    load(u"13"_s);
    EXPECT_FALSE(tape.frameEnabled());
    // Unlike a missing file, which left the count at 1 above, a malformed one drops the tape
    // already loaded.
    EXPECT_EQ(tape.GetTapeCount(), 0);
}

TEST_F(AnnouncementTapeTest, WithoutAnEngineTheFrameStaysOff)
{
    struct Row {
        const char *name;
        bool engineCreated;
        const char *os;
    };
    for (const Row row :
         {Row{"no engine", false, "Linux"}, Row{"the OS without speech", true, "Windows Vista"}}) {
        SCOPED_TRACE(row.name);
        companion.osInfo = QString::fromLatin1(row.os);
        QStringList engineLog;
        // A tape of its own, because the fixture's factory can't return null.
        audio::AnnouncementTape other(options, sound, companion,
                                      [&row, &engineLog]() -> std::unique_ptr<audio::SpeechEngine> {
                                          if (!row.engineCreated)
                                              return nullptr;
                                          return std::make_unique<RecordingEngine>(engineLog);
                                      });
        other.InitTape();
        EXPECT_FALSE(other.TapeAvailable());
        EXPECT_EQ(other.frameCaption(), u"音合使用不可");
        write(u"5tp.csv"_s, u"a,0,0\r\n");
        // The file is valid, so what keeps the frame and buttons off here is the lack of speech,
        // not the load.
        other.LoadTape(dir.path() + u'/', u"5"_s);
        EXPECT_FALSE(other.frameEnabled());
        EXPECT_FALSE(other.buttonsEnabled());
    }
}

TEST_F(AnnouncementTapeTest, ForwardSpeaksEachLineThenNothing)
{
    options.tapeSoundRule = core::TapeSoundRule::ByFlag;       // sounds by flag
    options.tapeSoundTiming = core::SoundTiming::WhilePlaying; // play while speaking
    write(u"1tp.csv"_s, u"一,0,1\r\n二,0,0\r\n三,0,3\r\n");
    tape.InitTape();
    load(u"1"_s);
    // One step more than there are lines: the fourth adds nothing to the log and the position
    // stays at 3.
    for (int i = 0; i < 4; ++i)
        tape.TapeNext();
    EXPECT_EQ(take(), (QStringList{u"PlaySnd s4.wav S3 0 0"_s, u"stop"_s, u"speak 一"_s, u"stop"_s,
                                   u"speak 二"_s, u"PlaySnd s6.wav S3 0 0"_s, u"stop"_s, u"speak 三"_s}));
    EXPECT_EQ(tape.GetTapePos(), 3);
}

TEST_F(AnnouncementTapeTest, BackFirstSetsLineOneSilentlyAndGoesByFlagOnS2)
{
    options.tapeSoundRule =
        core::TapeSoundRule::Always; // "送り" always plays txtSelectSound(3); "戻し" still by flag
    options.tapeSoundTiming = core::SoundTiming::WaitForEnd; // waited
    write(u"1tp.csv"_s, u"一,0,2\r\n二,0,0\r\n三,0,0\r\n");
    tape.InitTape();
    load(u"1"_s);
    tape.TapeBack();
    EXPECT_EQ(tape.GetTapePos(), 1);
    EXPECT_TRUE(take().isEmpty());
    tape.TapeNext();
    tape.TapeBack();
    EXPECT_EQ(take(), (QStringList{u"PlaySnd s3.wav S3 1 0"_s, u"stop"_s, u"speak 二"_s,
                                   u"PlaySnd s5.wav S2 1 0"_s, u"stop"_s, u"speak 一"_s}));
}

TEST_F(AnnouncementTapeTest, TheStepFlagOfTheLineReachedAlsoAtTheEnds)
{
    options.tapeSoundRule = core::TapeSoundRule::ByFlag;
    // The quotes belong to the CSV and are not spoken.
    write(u"1tp.csv"_s, u"発車,1,0\r\n\"次は、駅前\",1,2\r\n");
    tape.InitTape();
    load(u"1"_s);
    const auto stepFlag = [this] { return tape.GetTapeStepFlag(tape.GetTapePos()); };
    tape.TapeNext();
    EXPECT_EQ(stepFlag(), 1);
    tape.TapeNext();
    EXPECT_EQ(stepFlag(), 1);
    EXPECT_EQ(take(), (QStringList{u"stop"_s, u"speak 発車"_s, u"PlaySnd s5.wav S3 1 0"_s, u"stop"_s,
                                   u"speak 次は、駅前"_s}));
    tape.TapeNext(); // at the end: silent, and the flag still asks for the step
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(stepFlag(), 1);
    tape.TapeBack();
    tape.TapeBack();
    EXPECT_EQ(take(), (QStringList{u"stop"_s, u"speak 発車"_s}));
    EXPECT_EQ(stepFlag(), 1);
}

TEST_F(AnnouncementTapeTest, ReloadReplacesTheTape)
{
    write(u"1tp.csv"_s, u"1,0,0\r\n2,0,0\r\n3,0,0\r\n4,0,0\r\n5,0,0\r\n");
    write(u"2tp.csv"_s, u"x,0,0\r\ny,0,0\r\n");
    tape.InitTape();
    load(u"1"_s);
    tape.TapeNext();
    tape.TapeNext();
    load(u"2"_s);
    EXPECT_EQ(tape.GetTapeCount(), 2);
    EXPECT_EQ(tape.GetTapePos(), 0);
    EXPECT_EQ(tape.GetTapeText(2), u"y");
    EXPECT_EQ(tape.GetTapeText(3), QString());
}

TEST_F(AnnouncementTapeTest, EngineStateAndFailures)
{
    options.tapeSoundRule = core::TapeSoundRule::ByFlag;
    write(u"1tp.csv"_s, u"一,0,0\r\n二,1,0\r\n");
    tape.InitTape();
    load(u"1"_s);

    engine->stateAfterSpeaking = audio::SpeechEngine::State::Error;
    tape.TapeNext();
    // The second stop answers the error state found after speaking.
    EXPECT_EQ(take(), (QStringList{u"stop"_s, u"speak 一"_s, u"stop"_s}));

    engine->stateAfterSpeaking = audio::SpeechEngine::State::Speaking;
    engine->stopSucceeds = false; // the move stays, the announcement ends
    tape.TapeNext();
    EXPECT_EQ(take(), (QStringList{u"stop"_s}));
    EXPECT_EQ(tape.GetTapePos(), 2);
    EXPECT_EQ(tape.GetTapeStepFlag(2), 1);

    tape.StopTape();
    tape.ShowTapeAdjust(nullptr);
    EXPECT_EQ(take(), (QStringList{u"stop"_s, u"adjust 音声の調節"_s}));
    // From here on the fixture's engine pointer must not be used.
    tape.ReleaseTape();
    EXPECT_EQ(tape.engine(), nullptr);
    tape.TapeBack(); // no engine any more: nothing spoken, nothing fails
    EXPECT_EQ(tape.GetTapePos(), 1);
}

TEST_F(AnnouncementTapeTest, EmptyFolderIsTheCurrentFolder)
{
    write(u"7TP.CSV"_s, u"a,0,0\r\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The name comes back as spelled on disk and without a folder in front.
    EXPECT_EQ(audio::AnnouncementTape::tapeFilePath(QString(), u"7"_s), u"7TP.CSV");
    // No InitTape here: reading a tape needs no engine.
    tape.LoadTape(QString(), u"7"_s);
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder is removed and other tests run.
    QDir::setCurrent(before);
    EXPECT_EQ(tape.GetTapeCount(), 1);
}

} // namespace

namespace {

// The engine is told, at each load and each line spoken, which lines come next: "送り"'s next two,
// then "戻し"'s, within the tape.
TEST_F(AnnouncementTapeTest, TheLinesThatMayComeNextAreHandedToTheEngine)
{
    tape.InitTape();
    write(u"12tp.csv"_s, u"a,0,0\r\nb,0,0\r\nc,0,0\r\nd,0,0\r\n");
    load(u"12"_s);
    EXPECT_EQ(engine->prepared, (QStringList{u"a"_s, u"b"_s}));
    tape.TapeNext();
    EXPECT_EQ(engine->prepared, (QStringList{u"b"_s, u"c"_s}));
    tape.TapeNext();
    EXPECT_EQ(engine->prepared, (QStringList{u"c"_s, u"d"_s, u"a"_s}));
    tape.TapeNext();
    tape.TapeNext();
    // At the last line nothing lies ahead, and just one line back is offered: c, not b as well.
    EXPECT_EQ(engine->prepared, (QStringList{u"c"_s}));
    tape.TapeBack();
    EXPECT_EQ(engine->prepared, (QStringList{u"d"_s, u"b"_s}));
}

} // namespace
