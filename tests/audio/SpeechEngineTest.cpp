/*
 * Puts Open JTalk and the Qt speech engine through the same cycle by way of the SpeechSynth
 * interface: speak a long line, reach Speaking, still be there later, stop, return to Ready.
 * States are awaited with LocalWait, woken by the state signal and by a short poll. The tests that
 * really speak skip themselves when the program, plug-in or speech server is absent. The argument
 * and missing-program tests use made-up paths, so they need no installation.
 */
#include "TestAudioServer.h"
#include "audio/LocalWait.h"
#include "audio/OpenJTalkSynth.h"
#include "audio/QtSpeechSynth.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using State = audio::SpeechEngine::State;

// Must take clearly longer than 1.2 s to say, or speakAndStop would find the line already over
// after its pause.
const QString kLongLine = QStringLiteral("次は、市役所前です。お降りの方はボタンを押してお知らせください。");

// Waits for the synthesiser's state, re-checking as it reports changes.
bool waitForState(audio::SpeechSynth &synth, State state, int timeoutMs)
{
    audio::LocalWait wait;
    wait.wakeOn(&synth, &audio::SpeechSynth::stateChanged);
    QTimer poll; // some engines change state without a signal
    wait.wakeOn(&poll, &QTimer::timeout);
    poll.start(10);
    // False means the time ran out with the state not reached; a state already reached on entry
    // counts as success.
    return wait.until([&] { return synth.state() == state; }, timeoutMs);
}

// Speaking, still speaking a while later (the line is being played), then stopped: at once when
// `stopsAtOnce` (the state is ours), otherwise when the engine says so.
void speakAndStop(audio::SpeechSynth &synth, bool stopsAtOnce)
{
    ASSERT_TRUE(synth.speak(kLongLine));
    ASSERT_TRUE(waitForState(synth, State::Speaking, 10000)) << "never reached the speaking state";
    audio::LocalWait pause;
    // A condition that never holds makes this a plain pause of 1.2 s, its result being of no
    // interest.
    pause.until([] { return false; }, 1200);
    ASSERT_EQ(synth.state(), State::Speaking) << "stopped speaking before the line's end";

    EXPECT_TRUE(synth.stop());
    if (stopsAtOnce) {
        // Checked with no wait in between, so stop() itself has to set Ready before it returns.
        EXPECT_EQ(synth.state(), State::Ready);
    }
    // The deadline only guards against a hang.
    EXPECT_TRUE(waitForState(synth, State::Ready, 30000));
}

TEST(OpenJTalk, SpeaksInTheBackgroundAndStops)
{
    audio::OpenJTalkInstall install = audio::findOpenJTalk();
    if (!install.usable())
        GTEST_SKIP() << "Open JTalk is not installed with a dictionary and a voice "
                        "(open-jtalk, open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001)";
    audio::OpenJTalkSynth synth(install);
    speakAndStop(synth, true);

    // A short line ends by itself.
    ASSERT_TRUE(synth.speak(QStringLiteral("発車します。")));
    // Also unwaited: speak() has to enter Speaking before it returns, not once sound starts.
    EXPECT_EQ(synth.state(), State::Speaking);
    EXPECT_TRUE(waitForState(synth, State::Ready, 15000));
}

TEST(OpenJTalk, ArgumentsCarryTheSettings)
{
    audio::OpenJTalkSynth synth(
        audio::OpenJTalkInstall{QStringLiteral("/bin/open_jtalk"),
                                QStringLiteral("/dic"),
                                {QStringLiteral("/v/a.htsvoice"), QStringLiteral("/v/b.htsvoice")}});
    audio::SpeechSettings settings;
    settings.voice = QStringLiteral("/v/b.htsvoice");
    // Rate 10 comes out as "-r 2.000", twice the normal speed, and pitch -5 as "-fm -3.00".
    settings.rate = 10;
    settings.pitch = -5;
    synth.apply(settings);
    EXPECT_EQ(synth.arguments(QStringLiteral("in.txt"), QStringLiteral("out.wav"), QStringLiteral("t")),
              (QStringList{QStringLiteral("-x"), QStringLiteral("/dic"), QStringLiteral("-m"),
                           QStringLiteral("/v/b.htsvoice"), QStringLiteral("-r"), QStringLiteral("2.000"),
                           QStringLiteral("-fm"), QStringLiteral("-3.00"), QStringLiteral("-ot"),
                           QStringLiteral("t"), QStringLiteral("-ow"), QStringLiteral("out.wav"),
                           QStringLiteral("in.txt")}));
    settings.voice = QStringLiteral("/elsewhere/c.htsvoice"); // not installed: the first voice
    synth.apply(settings);
    // Index 3 is the value after "-m", behind "-x" and the dictionary.
    EXPECT_EQ(synth.arguments({}, {}, {})[3], QStringLiteral("/v/a.htsvoice"));
}

TEST(OpenJTalk, MissingProgramIsAnError)
{
    audio::OpenJTalkSynth synth(audio::OpenJTalkInstall{QStringLiteral("/nonexistent/open_jtalk"),
                                                        QStringLiteral("/dic"),
                                                        {QStringLiteral("/v/a.htsvoice")}});
    // The result is left unchecked; what counts is that Error follows within five seconds.
    synth.speak(QStringLiteral("はい"));
    EXPECT_TRUE(waitForState(synth, State::Error, 5000));
    // Stopping also leads out of Error, back to Ready.
    EXPECT_TRUE(synth.stop());
    EXPECT_EQ(synth.state(), State::Ready);
}

class QtSpeech : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite. Without an engine no server is asked for and the error stays
        // empty, so the test checks the engine first.
        if (!audio::QtSpeechSynth::platformEngine().isEmpty())
            s_serverError = sharedSpeechDispatcher();
    }
    static inline QString s_serverError;
};

TEST_F(QtSpeech, SpeaksInTheBackgroundAndStops)
{
    const QString engine = audio::QtSpeechSynth::platformEngine();
    if (engine.isEmpty())
        GTEST_SKIP() << "no Qt speech plug-in for this platform (on Debian: qt6-speech-speechd-plugin with "
                        "speech-dispatcher and speech-dispatcher-espeak-ng)";
    if (!s_serverError.isEmpty())
        GTEST_SKIP() << "no speech-dispatcher to speak through: " << s_serverError.toStdString();
    audio::QtSpeechSynth synth(engine);
    // A failure, not a skip: the plug-in and server were both found by now.
    ASSERT_TRUE(synth.usable()) << "the " << engine.toStdString()
                                << " engine did not start: " << synth.errorString().toStdString();
    speakAndStop(synth, false);
}

} // namespace
