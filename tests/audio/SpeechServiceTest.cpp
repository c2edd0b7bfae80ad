/*
 * Checks that speech settings survive the ini file, and that SpeechService follows them when it
 * picks an engine and when its adjustment dialog is answered. The fixture writes a settings file
 * first and creates the service from it; the dialog test later reads the same file back to see
 * what was stored. Tests of the service need an installed Open JTalk and are skipped without it,
 * while the settings test runs anywhere.
 */
#include "audio/SpeechService.h"
#include "audio/OpenJTalkSynth.h"
#include "audio/SpeechAdjustDialog.h"
#include "audio/SpeechTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SpeechSettings, SavedAndReadBackInRange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K27.voice.ini"));
    EXPECT_EQ(audio::SpeechSettings::load(path), audio::SpeechSettings{}); // no file: defaults

    // The values are engine, voice, rate, pitch and volume. None of the numbers is 0, and the
    // voice path has characters outside ASCII, so a lost field or a broken encoding shows in the
    // comparison.
    audio::SpeechSettings s{QStringLiteral("openjtalk"), QStringLiteral("/v/音声.htsvoice"), -3, 4, 70};
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(audio::SpeechSettings::load(path), s);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand to get values outside the range into the file: 99 is cut to the maximum
    // rate, "x" is no number and reads as 0, and -5 is raised to 0.
    file.write("[Speech]\nrate=99\npitch=x\nvolume=-5\n");
    file.close();
    const audio::SpeechSettings read = audio::SpeechSettings::load(path);
    EXPECT_EQ(read.rate, audio::SpeechSettings::kMaxRate);
    EXPECT_EQ(read.pitch, 0);
    EXPECT_EQ(read.volume, 0);
}

class SpeechServiceTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests can use the service without
    // checking it.
    void SetUp() override
    {
        if (!audio::findOpenJTalk().usable())
            GTEST_SKIP() << "Open JTalk is not installed with a dictionary and a voice";
        // Has to be on disk before create() is called, since the service takes its settings from
        // this path.
        audio::SpeechSettings{QStringLiteral("openjtalk"), {}, 0, 0, 100}.save(path);
        service = audio::SpeechService::create(path);
        ASSERT_NE(service, nullptr);
    }

    // Runs `answer` on the adjustment dialog once it is shown modally.
    void adjust(std::function<void(audio::SpeechAdjustDialog &)> answer)
    {
        // Queued before the dialog opens, because showAdjustDialog() does not return until the
        // dialog is closed; the timer fires inside the dialog's own event loop. Each answer
        // therefore has to end by closing the dialog.
        QTimer::singleShot(0, [answer] {
            auto *dialog = qobject_cast<audio::SpeechAdjustDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
        service->showAdjustDialog(nullptr, audio::texts::kAdjustTitle);
    }

    // Declared ahead of path, whose initialiser already uses the folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("K27.voice.ini"));
    std::unique_ptr<audio::SpeechService> service;
};

TEST_F(SpeechServiceTest, SettingsNameTheEngine)
{
    EXPECT_EQ(service->engine(), audio::SpeechSynth::kOpenJTalk);
    EXPECT_FALSE(service->voices(audio::SpeechSynth::kOpenJTalk).isEmpty());

    // An engine that is not installed falls back to the best installed one.
    audio::SpeechSettings{QStringLiteral("nosuchengine"), {}, 0, 0, 100}.save(path);
    // A second service is made because the changed file matters only to one created after the
    // change.
    const auto fallback = audio::SpeechService::create(path);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->engine(), audio::SpeechSynth::kOpenJTalk);
}

TEST_F(SpeechServiceTest, DialogOkSavesAndCancelKeeps)
{
    adjust([](audio::SpeechAdjustDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("音声の調節"));
        // The widgets are found by object name, and findChild() gives null for an unknown one, so
        // these names must match the dialog's.
        dialog.findChild<QSlider *>(QStringLiteral("sldRate"))->setValue(4);
        dialog.findChild<QSlider *>(QStringLiteral("sldVolume"))->setValue(60);
        QComboBox *voice = dialog.findChild<QComboBox *>(QStringLiteral("cboVoice"));
        // Takes the last entry, which the check on the saved voice below expects to be a voice
        // file.
        voice->setCurrentIndex(voice->count() - 1);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdTest"))->click();
        // The dialog has to report the new rate before OK is pressed, and the test button must
        // have left it open and unchanged.
        EXPECT_EQ(dialog.settings().rate, 4);
        if (qEnvironmentVariableIsSet("K27_SHOT_DIR"))
            dialog.grab().save(qEnvironmentVariable("K27_SHOT_DIR") + QStringLiteral("/speech-adjust.png"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // Read once adjust() has returned, when the dialog is closed. The file and the service are
    // both checked, as each holds the settings.
    audio::SpeechSettings saved = audio::SpeechSettings::load(path);
    EXPECT_EQ(saved.rate, 4);
    EXPECT_EQ(saved.volume, 60);
    EXPECT_TRUE(saved.voice.endsWith(QStringLiteral(".htsvoice")));
    EXPECT_EQ(service->settings(), saved);

    adjust([](audio::SpeechAdjustDialog &dialog) {
        // Differs from the saved rate of 4, so a change that got through in spite of Cancel would
        // show in the file or in the service.
        dialog.findChild<QSlider *>(QStringLiteral("sldRate"))->setValue(-8);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    EXPECT_EQ(audio::SpeechSettings::load(path), saved);
    EXPECT_EQ(service->settings(), saved);
}

} // namespace
