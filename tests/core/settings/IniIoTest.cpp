#include "core/settings/IniIo.h"
#include "core/settings/SettingsFile.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingSettingsTargets.h"
#include "support/SmallFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds options in which neighbouring fields hold distinct values, so a field stored in the wrong
// place shows up in an equality check. Each call returns a fresh object, which lets tests compare
// against it without sharing state.
core::Options changedOptions()
{
    core::Options o;
    // Japanese folder names make the round trip cover text outside ASCII as well as plain paths.
    o.fareFolder = QStringLiteral("/data/運賃");
    o.tapeFolder = QStringLiteral("/data/放送");
    o.ticketNumbersShown = false;
    // Every byte differs, so swapped colours and swapped channels are both visible: 0x00010203
    // with its outer channels exchanged would come back as 0x00030201.
    o.ticketNumberColours = {0x00010203, 0x00040506, 0x00070809};
    o.numberingMode = core::NumberingMode::MukenThenTwo;
    o.zeroPadTicketNumbers = true;
    o.panelPictureRule = core::PanelPictureRule::PerMode;
    o.panelPictures = {core::PanelPicture::BuiltIn, core::PanelPicture::UserFile,
                       core::PanelPicture::UserFile};
    o.panelPictureFiles = {QStringLiteral("a.bmp"), QStringLiteral("ｂ.gif"), QStringLiteral("c.jpg")};
    o.digitColours = {0x00111111, 0x00222222, 0x00333333};
    // The flags alternate and the numbers run from 1 to 5, so a value that slips into the
    // neighbouring entry changes the result.
    o.infoDigits = {.stopPosition = {true, 1},
                    .countFromZero = true,
                    .ticketNumber = {false, 2},
                    .routeNumber = {true, 3},
                    .column = {false, 4},
                    .columnIndex = 5};
    o.stopNameColours = {0x00444444, 0x00555555};
    o.stopNameFontMode = 2;
    o.stopNameBold = true;
    o.routeSettingSound = QStringLiteral("系統.wav");
    o.stepColumnSounds[1] = QStringLiteral("two.mid");
    o.stepSoundTiming = core::SoundTiming::WaitForEnd;
    o.stepSoundRule = core::StepSoundRule::ByColumn;
    o.stepSoundColumn = 40;
    o.tapeSoundTiming = core::SoundTiming::WhilePlaying;
    o.tapeSoundRule = core::TapeSoundRule::ByFlag;
    o.ticketPreviewUsed = true;
    o.ticketPluginPath = QStringLiteral("/p/券.4SP");
    o.ticketDateMode = core::TicketDateMode::KeptAtRouteSetting;
    o.fixedTicketDate = QStringLiteral("2026/01/05");
    o.custColors[3] = 0x00FEDCBA;
    return o;
}

// Wraps changedOptions() in a complete file image with control, form, custom colour and digit
// format records. Tests use it both as input to LoadIni and as the expected output of SaveIni, so
// a change here also alters the literal log lines in LoadAppliesEverythingInItsOrder.
core::SettingsFile changedFile()
{
    core::SettingsFile file;
    file.options = core::optionInfoOf(changedOptions());
    file.ctrl = {1, {500, 1200}, 1, 1, -30000, 20000};
    // One coordinate is negative and the other is above 32767, so neither an unsigned nor a 16-bit
    // form field could hold both.
    file.form = {-1500, 99990};
    // The file has a custom colour field of its own beside the options record. It is filled from
    // the same options so that a load can compare equal to changedOptions(), including
    // custColors[3].
    file.custColors = changedOptions().custColors;
    // The remainders by 4 and by 3 repeat together only every 12 slots, so formats shifted by one
    // slot do not match. Slot index 39 gets {3, 0, 1}, since 39 % 4 is 3 and 39 % 3 is 0.
    for (int i = 0; i < core::kFareSlots; ++i)
        file.degitFormats[std::size_t(i)] = {std::int16_t(i % 4), std::int16_t(i % 3), std::int16_t(1)};
    return file;
}

// Gives each test its own temporary folder, options, recorders and IniIo. The members are
// initialised in declaration order, which matters: path needs dir, and ini is built from dir,
// options, messenger and targets, so it has to stay last.
class SettingsModule : public ::testing::Test {
protected:
    SettingsModule() : path(dir.filePath(QStringLiteral("K27.in4"))), ini(module(dir.path())) {}

    core::IniIo module(const QString &folder) { return module(core::files::SettingsFolder::at(folder)); }
    core::IniIo module(core::files::SettingsFolder folder)
    {
        // One recorder plays the panel, the backlight and the options dialog, so their calls land
        // in a single log and the order between them can be checked. IniIo works on the fixture's
        // own options, so what a test assigns later is what SaveIni writes.
        return core::IniIo(options, {.panel = targets, .backlight = targets, .optionsDialog = targets},
                           messenger, std::move(folder));
    }

    void write(const core::SettingsFile &file) { write(core::writeSettingsFile(file).bytes); }
    // Opening with WriteOnly truncates, so a later write replaces the earlier file completely. A
    // failed ASSERT returns only from this helper, not from the calling test. The bytes are
    // flushed when the QFile is destroyed on return.
    void write(const QByteArray &bytes)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart also checks QFile::exists().
    QByteArray onDisk()
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
    core::Options options;
    support::RecordingMessenger messenger;
    support::RecordingSettingsTargets targets;
    core::IniIo ini;
};

} // namespace

// With no file there is nothing to apply, so the defaults stay and not even a repaint call reaches
// the targets.
TEST_F(SettingsModule, MissingFileChangesNothingAndSaysNothing)
{
    const core::Options before = options;
    ini.LoadIni(targets);
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_TRUE(targets.log.isEmpty());
    EXPECT_EQ(options, before);
}

// Compares the whole call sequence, because later calls build on earlier ones and a reordering
// inside LoadIni should fail here. The options are compared as well, since the log shows only part
// of them.
TEST_F(SettingsModule, LoadAppliesEverythingInItsOrder)
{
    write(changedFile());
    targets.backlightMode = 2;
    ini.LoadIni(targets);

    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(options, changedOptions());
    EXPECT_EQ(targets.formats, changedFile().degitFormats);
    EXPECT_EQ(targets.ctrl, changedFile().ctrl);
    const QStringList &log = targets.log;
    // The sum follows the stages: 40 digit formats, 2 colour calls, 5 from the options record, 2
    // for the control and form records, and 9 that close the load, 58 in all. It is an ASSERT
    // because the lines below index into the log.
    ASSERT_EQ(log.size(), 40 + 2 + 5 + 2 + 9);
    EXPECT_EQ(log[0], u"restoreDegit 1 0 0 1 00111111 00222222 00333333"_qs);
    // The log prints the slot counted from 1 and then the second format field before the first:
    // index 39 holds {3, 0, 1} and appears as "40 0 3 1".
    EXPECT_EQ(log[39], u"restoreDegit 40 0 3 1 00111111 00222222 00333333"_qs);
    EXPECT_EQ(log.mid(40), (QStringList{
                               u"setTimeDegitColors 00111111 00222222 00333333"_qs,
                               u"setChimeiColors 00444444 00555555"_qs,
                               // SetOptionInfo: the dialog follows the panel record, the
                               // backlight is re-applied, the dialog follows the digit record
                               // and the rest, then loads the saved plug-in.
                               u"optionsLoaded"_qs,
                               u"Option4_Click 2"_qs,
                               u"optionsLoaded"_qs,
                               u"optionsLoaded"_qs,
                               u"SetPlgin /p/券.4SP"_qs,
                               u"SetCtrlDataInfo"_qs,
                               u"SetFormInfo -1500 99990"_qs,
                               u"setSeiriNumVisible 0"_qs,
                               u"SeirikenNumSet 5 1"_qs,
                               u"setSeiriNumColor 00070809"_qs,
                               u"setDegitColors 00111111 00222222 00333333"_qs,
                               u"setTimeDegitColors 00111111 00222222 00333333"_qs,
                               u"setChimeiColors 00444444 00555555"_qs,
                               u"setChimeiFontMode 2"_qs,
                               u"setChimeiFontBold 1"_qs,
                               u"Option4_Click 2"_qs,
                           }));
}

// Shows two kinds of failure. A file that ends too early is refused before anything is applied,
// while a value outside its range stops the load midway and leaves the earlier values in place.
// Either way the user sees one message and the refused file is kept as a copy.
TEST_F(SettingsModule, DamagedFilesStopWithTheMessageAndKeepWhatWasApplied)
{
    // One damaged file: how to build its bytes, the error code expected in the message, and a
    // check of what was and was not applied. The bytes function is called twice, for writing and
    // for comparing the copy, so it must give the same result each time.
    struct Case {
        const char *name;
        std::function<QByteArray()> bytes;
        int code;
        std::function<void(const core::Options &, const support::RecordingSettingsTargets &)> check;
    };
    const QByteArray good = core::writeSettingsFile(changedFile()).bytes;
    const std::vector<Case> cases{
        {"cut short", [&] { return good.left(300); }, 62,
         [](const core::Options &o, const support::RecordingSettingsTargets &t) {
             EXPECT_TRUE(t.log.isEmpty());
             EXPECT_TRUE(o.fareFolder.isEmpty());
         }},
        {"empty file", [] { return QByteArray(); }, 62,
         [](const core::Options &, const support::RecordingSettingsTargets &t) {
             EXPECT_TRUE(t.log.isEmpty());
         }},
        {"Combo2 beyond its list",
         [] {
             core::SettingsFile f = changedFile();
             // Writes the raw number into the record by its name, because 12 is to reach the file
             // without passing through the NumberingMode enum.
             f.options.number(u"Combo2") = 12;
             return core::writeSettingsFile(f).bytes;
         },
         380,
         [](const core::Options &o, const support::RecordingSettingsTargets &t) {
             // The digit formats are restored before the options record is read into the options.
             // Their colours therefore come from the file itself: digitColours.face still has its
             // default 0x00808080 after all 40 calls.
             EXPECT_EQ(t.calls(u"restoreDegit"_qs).size(), 40);
             EXPECT_EQ(o.fareFolder, u"/data/運賃"_qs); // before the refusal
             EXPECT_EQ(o.ticketNumberColours[2], 0x00070809u);
             EXPECT_EQ(o.numberingMode, core::NumberingMode::FromOne); // refused and after
             EXPECT_FALSE(o.zeroPadTicketNumbers);
             EXPECT_EQ(o.digitColours.face, 0x00808080u);
             EXPECT_TRUE(t.calls(u"Option4_Click"_qs).isEmpty());
             EXPECT_TRUE(t.calls(u"SetCtrlDataInfo"_qs).isEmpty());
             EXPECT_TRUE(t.calls(u"SetFormInfo"_qs).isEmpty());
             EXPECT_TRUE(t.calls(u"setSeiriNumVisible"_qs).isEmpty());
         }},
        {"scroll speed out of range",
         [] {
             core::SettingsFile f = changedFile();
             f.ctrl.HScroll1[0] = 2001;
             return core::writeSettingsFile(f).bytes;
         },
         380,
         [](const core::Options &o, const support::RecordingSettingsTargets &t) {
             // The options record is applied in full before the control record is reached, so a
             // bad scroll value costs none of the options.
             EXPECT_EQ(o, changedOptions());
             // The control panel applies what comes before the refused value; nothing after it.
             EXPECT_EQ(t.calls(u"SetCtrlDataInfo"_qs).size(), 1);
             EXPECT_TRUE(t.calls(u"SetFormInfo"_qs).isEmpty());
             EXPECT_TRUE(t.calls(u"setSeiriNumVisible"_qs).isEmpty());
         }},
    };
    for (const Case &c : cases) {
        // The cases share one fixture, so options, log and messages are reset first. Without this,
        // values applied by an earlier case would hide a field that the current one failed to
        // leave alone.
        options = core::Options{};
        targets.log.clear();
        messenger.shown.clear();
        messenger.expect();
        write(c.bytes());
        ini.LoadIni(targets);
        ASSERT_EQ(messenger.shown.size(), 1u) << c.name;
        const core::Message &m = messenger.shown[0];
        EXPECT_TRUE(m.text.startsWith(u"エラー Code:"_qs + QString::number(c.code) + u"\r\n内容:"_qs))
            << c.name;
        EXPECT_TRUE(m.text.endsWith(u"\r\nモジュール:mdlIniIo.LoadIni()"_qs)) << c.name;
        EXPECT_EQ(m.title, u"ミトラVer4"_qs);
        EXPECT_EQ(m.icon, core::Message::Icon::None);
        EXPECT_EQ(m.buttons, core::Message::Buttons::Ok);
        c.check(options, targets);
        // The orderly end will rewrite the file; the refused one is kept beside it, byte for byte.
        QFile copy(ini.refusedCopyPath());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(copy.readAll(), c.bytes()) << c.name;
    }
}

// Checks both directions separately: the saved bytes against the writer's output, then a load into
// fresh objects. The formats, control values and form position are set on the targets because
// SaveIni collects them there, not from the options.
TEST_F(SettingsModule, SaveWritesEveryRecordAndLoadGivesItBack)
{
    options = changedOptions();
    targets.formats = changedFile().degitFormats;
    targets.ctrl = changedFile().ctrl;
    targets.form = changedFile().form;
    ASSERT_TRUE(ini.SaveIni(targets));
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(onDisk(), core::writeSettingsFile(changedFile()).bytes);

    // A second run reads it back.
    core::Options next;
    support::RecordingSettingsTargets nextTargets;
    core::IniIo(next, {.panel = nextTargets, .backlight = nextTargets, .optionsDialog = nextTargets},
                messenger, core::files::SettingsFolder::at(dir.path()))
        .LoadIni(nextTargets);
    EXPECT_EQ(next, changedOptions());
    EXPECT_EQ(nextTargets.form, changedFile().form);
}

// Makes the save fail in two ways, through a value and through the folder. Unlike a load error,
// the message has no module line.
TEST_F(SettingsModule, FailedSaveReportsWithoutModuleLineAndKeepsTheOldFile)
{
    messenger.expect();
    write(changedFile());
    const QByteArray before = onDisk();
    options.tapeSound = QString(70000, u'x'); // cannot be stored
    EXPECT_FALSE(ini.SaveIni(targets));
    EXPECT_EQ(onDisk(), before);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_TRUE(messenger.shown[0].text.startsWith(u"エラー Code:"_qs));
    EXPECT_TRUE(messenger.shown[0].text.contains(u"\r\n内容:"_qs));
    EXPECT_FALSE(messenger.shown[0].text.contains(u"モジュール"_qs));

    messenger.shown.clear();
    messenger.expect();
    // The options go back to defaults so that the oversized text cannot cause the second failure.
    // The folder "no" is never created, which leaves the path as the only reason.
    options = core::Options{};
    core::IniIo elsewhere = module(dir.filePath(QStringLiteral("no")));
    EXPECT_FALSE(elsewhere.SaveIni(targets));
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_FALSE(messenger.shown[0].text.contains(u"モジュール"_qs));
}

// Closing with はい on a full disk (a real small tmpfs): the save message, and the old file and its
// copy stay byte for byte, so the next start reads every setting back.
TEST_F(SettingsModule, AFullDiskAtTheEndKeepsTheFileAndItsCopy)
{
    support::SmallFileSystem disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString onFull = disk.filePath(QStringLiteral("K27.in4"));
    const QByteArray old = core::writeSettingsFile(changedFile()).bytes;
    const QByteArray oldCopy("an older refused file");
    // The explicit QString gives both pairs the same type even when + yields a string builder, as
    // the braced list requires.
    for (const auto &[name, bytes] :
         {std::pair{onFull, old}, std::pair{QString(onFull + u".bak"_qs), oldCopy}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    disk.fill();

    core::IniIo full = module(disk.path());
    full.LoadIni(targets);
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(options, changedOptions());
    // The two announced messages are used up by two separate calls, the SaveIni below and the
    // second LoadIni further down, so each step finds just one in messenger.shown.
    messenger.expect(core::Answer::Ok, 2); // the save, then the refused file on the full disk
    options.fareFolder = QStringLiteral("/data/新しい運賃");
    EXPECT_FALSE(full.SaveIni(targets));
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, u"エラー Code:57\r\n内容:デバイス I/O エラーです。"_qs);
    EXPECT_EQ(support::fileBytes(onFull), old);
    EXPECT_EQ(support::fileBytes(onFull + u".bak"_qs), oldCopy);

    // A refused file on a full disk: its copy cannot be made, and the older copy is not emptied.
    messenger.shown.clear();
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    QFile cut(onFull);
    ASSERT_TRUE(cut.resize(300));
    // Cutting the file to 300 bytes can free space, so the disk is filled again. Otherwise the
    // copy of the refused file might fit and the failure would not occur.
    disk.fill();
    full.LoadIni(targets);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_TRUE(messenger.shown[0].text.startsWith(u"エラー Code:62"_qs));
    EXPECT_EQ(support::fileBytes(onFull), old.left(300));
    EXPECT_EQ(support::fileBytes(onFull + u".bak"_qs), oldCopy);
}

// A program that cannot tell its folder says so at start-up, reads nothing and writes nothing.
TEST_F(SettingsModule, WithoutAKnownFolderNothingIsReadOrWritten)
{
    core::IniIo nowhere = module(core::files::SettingsFolder{});
    messenger.expect();
    const core::Options before = options;
    nowhere.LoadIni(targets);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text,
              u"このプログラムのあるフォルダーが分からないため、設定ファイルを読み書きできません。\r\n"
              u"今回の設定は終了時に保存されません。"_qs);
    EXPECT_EQ(options, before);
    EXPECT_FALSE(nowhere.SaveIni(targets));
    EXPECT_EQ(messenger.shown.size(), 1u);
    // A path joined from empty parts would end up in the root folder, so this confirms that no
    // such file was made.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/.in4")));
}

// A K27.in4 larger than any settings file (3 GB) is refused unread at once and moved aside as the
// refused copy, rather than copied at start-up.
TEST_F(SettingsModule, AHugeFileIsRefusedUnreadAndMovedAside)
{
    messenger.expect();
    write(changedFile());
    // Growing the file leaves its valid beginning in place and adds zeros. The size is above
    // 2147483647, so it also does not fit a signed 32-bit number.
    ASSERT_TRUE(QFile::resize(path, 3'000'000'000));
    ini.LoadIni(targets);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_TRUE(messenger.shown[0].text.startsWith(u"エラー Code:7\r\n"_qs));
    EXPECT_EQ(options, core::Options{});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(ini.refusedCopyPath()).size(), 3'000'000'000);
    // The orderly end writes this run's settings in its place.
    EXPECT_TRUE(ini.SaveIni(targets));
    EXPECT_EQ(core::loadSettingsFile(path).status, core::SettingsLoad::Status::Read);
}

// Where nothing can be written, the start-up says so at once and names the folders tried; the file
// beside the program is still read, and nothing is written at the end or beside it.
TEST_F(SettingsModule, NowhereToSaveIsSaidAtStartAndTheFileIsOnlyRead)
{
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(core::writeSettingsFile(changedFile()).bytes.left(300)); // refused: cut short
    // Closing flushes the buffered bytes. LoadIni opens the file by path and could otherwise find
    // it shorter than 300 bytes.
    bad.close();
    core::files::SettingsFolder readOnly = core::files::SettingsFolder::at(dir.path());
    // The temporary folder itself remains writable, so the missing copy and the unchanged size
    // below show that IniIo obeys this flag and does not merely run into a denied write.
    readOnly.canSave = false;
    readOnly.looked = {QStringLiteral("/usr/lib/k27"), QStringLiteral("/home/運転士/.config/k27")};
    core::IniIo ini = module(readOnly);
    // The folder message comes first, then the error for the cut file, which shows that reading
    // still goes ahead when saving is impossible.
    messenger.expect(core::Answer::Ok, 2);
    ini.LoadIni(targets);
    ASSERT_EQ(messenger.shown.size(), 2u);
    EXPECT_EQ(messenger.shown[0].text,
              u"設定ファイルを保存できる場所がありません。今回の設定は終了時に保存されません。\r\n\r\n"
              u"次のフォルダーには書き込めませんでした：\r\n"
              u"/usr/lib/k27\r\n/home/運転士/.config/k27"_qs);
    EXPECT_TRUE(messenger.shown[1].text.startsWith(u"エラー Code:62"_qs));
    EXPECT_FALSE(QFile::exists(ini.refusedCopyPath()));
    EXPECT_FALSE(ini.SaveIni(targets));
    EXPECT_EQ(messenger.shown.size(), 2u);
    EXPECT_EQ(QFileInfo(path).size(), 300);
}

// Another program changing K27.in4 while K27 runs: はい at the end asks before replacing it; "No"
// keeps the other program's file, "Yes" writes this run's settings. A file left as K27 read it is
// replaced without a question.
TEST_F(SettingsModule, AFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo)
{
    const QByteArray ours = core::writeSettingsFile(changedFile()).bytes;
    core::SettingsFile others = changedFile();
    // Only this one value differs from our file, where it is -1500, so a single changed field must
    // be enough to bring up the question.
    others.form.Left = 4242;
    const QByteArray theirs = core::writeSettingsFile(others).bytes;
    // Describes the file at load time and at save time, the answer to give, and whether the save
    // goes through. An empty asked means that no question may appear, and replaced is also the
    // expected return value of SaveIni.
    struct Case {
        const char *name;
        std::optional<QByteArray> atStart, meanwhile; // nullopt: no file
        std::optional<core::Answer> asked;
        bool replaced;
    };
    const Case cases[] = {
        {"unchanged", ours, ours, std::nullopt, true},
        {"changed, kept", ours, theirs, core::Answer::No, false},
        {"changed, replaced", ours, theirs, core::Answer::Yes, true},
        {"removed, kept away", ours, std::nullopt, core::Answer::No, false},
        {"made while running", std::nullopt, theirs, core::Answer::No, false},
        {"still missing", std::nullopt, std::nullopt, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.atStart)
            write(*c.atStart);
        // A new IniIo for each case, so that what it remembers about the file comes from this
        // case's LoadIni alone. The file must therefore be in its starting state before the load
        // and be altered only after it.
        core::IniIo run = module(dir.path());
        run.LoadIni(targets);
        // Even the unchanged case deletes the file and writes the same bytes again, so it counts
        // as unchanged although it is a newly created file.
        QFile::remove(path);
        if (c.meanwhile)
            write(*c.meanwhile);
        if (c.asked)
            messenger.expect(*c.asked);
        messenger.shown.clear();
        EXPECT_EQ(run.SaveIni(targets), c.replaced);
        if (c.asked) {
            ASSERT_EQ(messenger.shown.size(), 1u);
            EXPECT_EQ(messenger.shown[0].buttons, core::Message::Buttons::YesNo);
            EXPECT_EQ(messenger.shown[0].text,
                      u"設定ファイルは、ミトラの起動後にほかのプログラムによって変更されています。\r\n\r\n" %
                          path %
                          u"\r\n\r\n今回の設定で置き換えますか？\r\n"
                          u"「いいえ」を選ぶと、ファイルは変更されたまま残り、今回の設定は保存されません。");
        }
        if (c.replaced) {
            EXPECT_EQ(core::loadSettingsFile(path).status, core::SettingsLoad::Status::Read);
        } else {
            // Answering No must leave the other program's result exactly as it is. For a removed
            // file that means it stays absent, and the existence check is needed because onDisk()
            // returns an empty array in that case too.
            EXPECT_EQ(QFile::exists(path), c.meanwhile.has_value());
            EXPECT_EQ(onDisk(), c.meanwhile.value_or(QByteArray()));
        }
    }
}
