// K27 loads its sound engine and Qt TextToSpeech through its media module at the first sound or
// speech. Here the built module goes through the program's own loader, and sound and speech are
// checked to fail cleanly (silent, at once, told once) when the module cannot be loaded.
#include "audio/MediaModule.h"
#include "TestAudioServer.h"
#include "TestSounds.h"
#include "audio/LocalWait.h"
#include "audio/MediaModuleLoader.h"
#include "audio/MediaSoundChannels.h"
#include "audio/OpenJTalkSynth.h"
#include "audio/QtSpeechSynth.h"
#include "audio/SpeechSynth.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kChime = QStringLiteral(K27_SOURCE_DIR "/data/demo/chime.wav");

TEST(MediaModule, LoadedAsK27LoadsItPlaysADemoSoundToItsEnd)
{
    TestAudioServer server;
    const QString serverError = server.start();
    ASSERT_TRUE(serverError.isEmpty()) << serverError.toStdString();
    audio::MediaModuleLoader loader(QStringLiteral(K27_MEDIA_MODULE_DIR));
    ASSERT_NE(loader.module(), nullptr) << loader.errorString().toStdString();
    audio::setMediaModule(loader.module());

    const double seconds = testsounds::soundLength(kChime);
    ASSERT_GT(seconds, 0.3) << "soxi could not read " << kChime.toStdString();
    audio::MediaSoundChannels sound(QStringLiteral("K27"));
    QElapsedTimer timer;
    timer.start();
    sound.PlaySnd(kChime, QStringLiteral("S2"), true, 0);
    EXPECT_GE(timer.elapsed(), qint64(seconds * 1000) - 100);
    EXPECT_LT(timer.elapsed(), qint64(seconds * 1000) + 8000);
    sound.CloseAllSnd();
}

TEST(MediaModule, MissingForeignOrRelativeModuleIsRefusedAndToldOnce)
{
    const QString moduleDir = QStringLiteral(K27_MEDIA_MODULE_DIR);
    struct Row {
        const char *what;
        std::function<QString(const QTemporaryDir &)> folder; // prepares and names the folder
    };
    const Row rows[] = {
        {"no module", [](const QTemporaryDir &dir) { return dir.path(); }},
        {"not a library",
         [](const QTemporaryDir &dir) {
             QFile file(dir.filePath(audio::MediaModuleLoader::fileName()));
             file.open(QIODevice::WriteOnly);
             file.write("\x7f"
                        "ELF but nothing more");
             return dir.path();
         }},
        {"another Qt plug-in",
         [](const QTemporaryDir &dir) {
             QFile::copy(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/imageformats/libqgif.so"),
                         dir.filePath(audio::MediaModuleLoader::fileName()));
             return dir.path();
         }},
        // The real module in the working directory is not looked for.
        {"relative folder",
         [moduleDir](const QTemporaryDir &) {
             QDir::setCurrent(moduleDir);
             return QStringLiteral(".");
         }},
    };
    const QString startDir = QDir::currentPath();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        audio::MediaModuleLoader loader(row.folder(dir));
        const QStringList warnings = support::warningsDuring([&loader] {
            EXPECT_EQ(loader.module(), nullptr);
            EXPECT_EQ(loader.module(), nullptr);
        });
        QDir::setCurrent(startDir);
        EXPECT_FALSE(loader.errorString().isEmpty());
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(loader.errorString())) << warnings[0].toStdString();
    }
}

TEST(MediaModule, WithoutTheModuleSoundsAndSpeechFailAtOnce)
{
    audio::setMediaModule(nullptr);

    // A long sound, so that a wait for it could not pass for failing at once, even on a busy machine.
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(testsounds::makeTone(tone, 30));
    audio::MediaSoundChannels sound(QStringLiteral("K27"));
    QElapsedTimer timer;
    timer.start();
    sound.PlaySnd(tone, QStringLiteral("S2"), true, 0);
    sound.PlaySnd(tone, QStringLiteral("S1"), false, 0);
    sound.CloseAllSnd();
    EXPECT_LT(timer.elapsed(), 20000);

    EXPECT_TRUE(audio::QtSpeechSynth::platformEngine().isEmpty());
    EXPECT_EQ(audio::createSpeechSynth(audio::SpeechSynth::kSystem), nullptr);
    audio::QtSpeechSynth system(QStringLiteral("speechd"));
    EXPECT_FALSE(system.usable());
    EXPECT_FALSE(system.speak(QStringLiteral("はい")));
    EXPECT_EQ(system.state(), audio::SpeechEngine::State::Error);

    // Open JTalk still synthesises the line, and ends in its fault state with nothing to play it on.
    const audio::OpenJTalkInstall install = audio::findOpenJTalk();
    if (!install.usable())
        GTEST_SKIP() << "Open JTalk is not installed with a dictionary and a voice";
    audio::OpenJTalkSynth synth(install);
    ASSERT_TRUE(synth.speak(QStringLiteral("発車します。")));
    audio::LocalWait wait;
    wait.wakeOn(&synth, &audio::SpeechSynth::stateChanged);
    EXPECT_TRUE(wait.until([&synth] { return synth.state() == audio::SpeechEngine::State::Error; }, 15000));
    EXPECT_TRUE(synth.stop());
    EXPECT_EQ(synth.state(), audio::SpeechEngine::State::Ready);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
