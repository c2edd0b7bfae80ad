/*
 * Checks the text side of controller mappings, from single names up to a watched file on disk.
 * Inputs and commands are parsed and turned back into text, then whole mapping texts are read and
 * looked up with find(), with attention to what survives a bad line. The last tests put such a
 * text in a temporary folder and follow ControllerMappingFile through saving, editing and removal.
 * Those tests need the Qt application and, for edits, a running event loop, since changes are
 * reported through a callback.
 */
#include "remote/controller/ControllerMapping.h"
#include "remote/controller/ControllerMappingFile.h"
#include "support/QtApplication.h"
#include "support/Warnings.h"

#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace remote {
namespace {

using Kind = ControllerInput::Kind;

// The round trip goes both ways, so each text here is the one canonical spelling of its input. A
// trigger moves one way and is written without a sign although its direction is Positive, while a
// stick's axis needs "-" or "+". Pad numbers follow SDL's numbering, for example 10 for
// rightshoulder.
TEST(ControllerInputTest, NamesReadBackAsTheInputTheyName)
{
    const struct {
        const char *text;
        bool pad;
        ControllerInput input;
    } cases[] = {
        {"a", true, {Kind::PadButton, 0, ControllerInput::None}},
        {"rightshoulder", true, {Kind::PadButton, 10, ControllerInput::None}},
        {"touchpad", true, {Kind::PadButton, 20, ControllerInput::None}},
        {"leftx-", true, {Kind::PadAxis, 0, ControllerInput::Negative}},
        {"righty+", true, {Kind::PadAxis, 3, ControllerInput::Positive}},
        {"lefttrigger", true, {Kind::PadAxis, 4, ControllerInput::Positive}},
        {"button 0", false, {Kind::Button, 0, ControllerInput::None}},
        {"button 255", false, {Kind::Button, 255, ControllerInput::None}},
        {"axis 2-", false, {Kind::Axis, 2, ControllerInput::Negative}},
        {"axis 11+", false, {Kind::Axis, 11, ControllerInput::Positive}},
        {"hat 0 up", false, {Kind::Hat, 0, ControllerInput::Up}},
        {"hat 1 left", false, {Kind::Hat, 1, ControllerInput::Left}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ControllerInput::parse(QString::fromUtf8(c.text), c.pad), c.input);
        EXPECT_EQ(c.input.name(), QString::fromUtf8(c.text));
    }
}

// The flag chooses the vocabulary: "button 0" is refused for a pad and "a" for a raw device.
// Numbers end at 255, so 256 fails, and "+3" is refused although Qt's own number conversion would
// take the sign. Axes and hats without a direction name no input.
TEST(ControllerInputTest, TextsThatNameNothingAreRefused)
{
    const struct {
        const char *text;
        bool pad;
    } cases[] = {
        {"button 0", true},    {"a", false},         {"leftx", true},        {"lefttrigger+", true},
        {"leftx*", true},      {"-", true},          {"button", false},      {"button -1", false},
        {"button 256", false}, {"button +3", false}, {"button 1 2", false},  {"axis 1", false},
        {"axis +", false},     {"hat 0", false},     {"hat 0 north", false}, {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ControllerInput::parse(QString::fromUtf8(c.text), c.pad));
    }
}

TEST(ControllerMappingTest, StandardMappingDrivesTheDataAndTheTape)
{
    const ControllerMapping standard = ControllerMapping::standard();
    // The parsed input is dereferenced unchecked, so this helper is for names known to parse. An
    // unbound input comes back empty from find(), as "y" shows below.
    const auto pad = [&](const char *name) {
        return standard.find(*ControllerInput::parse(QString::fromUtf8(name), true));
    };
    EXPECT_EQ(pad("a"), ControllerAction::Step);
    EXPECT_EQ(pad("b"), ControllerAction::Back);
    EXPECT_EQ(pad("x"), ControllerAction::AnnounceStop);
    EXPECT_EQ(pad("leftshoulder"), ControllerAction::AnnouncePrevious);
    EXPECT_EQ(pad("rightshoulder"), ControllerAction::AnnounceNext);
    EXPECT_EQ(pad("start"), ControllerAction::Reset);
    EXPECT_FALSE(pad("y"));
    EXPECT_EQ(standard.find({Kind::Button, 0, 0}), ControllerAction::Step);
    EXPECT_EQ(standard.find({Kind::Button, 3, 0}), ControllerAction::AnnounceNext);
    EXPECT_FALSE(standard.find({Kind::Button, 4, 0}));
}

TEST(ControllerMappingTest, FileSectionsReplaceTheStandardOnesTheyName)
{
    // One text mixes what hand-edited files contain: a byte order mark, both kinds of line ending,
    // "#" and ";" comments, runs of blanks and odd capitals. "  button 7   =   late-night   toggle
    // " still has to give LateNightToggle, and "HAT 0 UP = Back" the same result as lower case.
    const auto read = ControllerMapping::read("\xEF\xBB\xBF# a button box of four\r\n"
                                              "[Joystick]\r\n"
                                              "  button 7   =   late-night   toggle \r\n"
                                              "axis 1- = announce next\n"
                                              "; the hat steps\n"
                                              "hat 0 down = step\n"
                                              "HAT 0 UP = Back\n");
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join(u'\n').toStdString();
    EXPECT_EQ(read.mapping.find({Kind::Button, 7, 0}), ControllerAction::LateNightToggle);
    EXPECT_EQ(read.mapping.find({Kind::Axis, 1, ControllerInput::Negative}), ControllerAction::AnnounceNext);
    EXPECT_EQ(read.mapping.find({Kind::Hat, 0, ControllerInput::Down}), ControllerAction::Step);
    EXPECT_EQ(read.mapping.find({Kind::Hat, 0, ControllerInput::Up}), ControllerAction::Back);
    // [joystick] replaced the standard buttons; the pad's section was not named and stays.
    EXPECT_FALSE(read.mapping.find({Kind::Button, 0, 0}));
    EXPECT_EQ(read.mapping.find({Kind::PadButton, 0, 0}), ControllerAction::Step);

    // An empty section unbinds all of its kind; a section written twice adds to itself.
    const auto unbound =
        ControllerMapping::read("[gamepad]\n[joystick]\nbutton 1 = reset\n[joystick]\nbutton 2 = step\n");
    EXPECT_TRUE(unbound.errors.isEmpty());
    // Exactly two bindings show both rules at once. Standard pad bindings left in place would make
    // the count larger, and a second [joystick] that replaced the first would make it 1.
    EXPECT_EQ(unbound.mapping.bindings().size(), 2u);
    EXPECT_EQ(unbound.mapping.find({Kind::Button, 1, 0}), ControllerAction::Reset);
}

TEST(ControllerMappingTest, ActionsReadBackAsTheirNames)
{
    // The index is cast straight to an action, so the table of names has to stay in the order of
    // the enum.
    for (std::size_t at = 0; at < kControllerActionNames.size(); ++at) {
        const ControllerAction action = ControllerAction(at);
        // These three need a value after their name: "route" and "scroll speed" alone are refused
        // in the table below. They are checked there with values instead.
        if (action == ControllerAction::SetRoute || action == ControllerAction::ScrollSpeed ||
            action == ControllerAction::ScrollPause)
            continue;
        const ControllerCommand command{ControllerAction(at)};
        EXPECT_EQ(ControllerCommand::parse(command.name()), command);
    }
    // A route setting carries the keypad's entry: up to five digits of route, three of section; a
    // scroll setting a value within its scroll bar's range.
    const struct {
        const char *text;
        // The members are the action, the route text, the section text and the scroll value. Route
        // and section stay text so that leading zeros survive: "00012" must come back as it was
        // typed and not as 12. An empty optional marks a text that must be refused.
        std::optional<ControllerCommand> command;
    } routes[] = {
        {"route 12", ControllerCommand{ControllerAction::SetRoute, QStringLiteral("12"), {}}},
        {"route 00012 section 3",
         ControllerCommand{ControllerAction::SetRoute, QStringLiteral("00012"), QStringLiteral("3")}},
        {"route 7 section 001",
         ControllerCommand{ControllerAction::SetRoute, QStringLiteral("7"), QStringLiteral("001")}},
        {"route", std::nullopt},
        {"route 123456", std::nullopt},
        {"route 12 section 1234", std::nullopt},
        {"route 12 section", std::nullopt},
        {"route twelve", std::nullopt},
        {"route -1", std::nullopt},
        {"scroll speed 1", ControllerCommand{ControllerAction::ScrollSpeed, {}, {}, 1}},
        {"scroll speed 2000", ControllerCommand{ControllerAction::ScrollSpeed, {}, {}, 2000}},
        {"scroll pause 0", ControllerCommand{ControllerAction::ScrollPause, {}, {}, 0}},
        {"scroll pause 3000", ControllerCommand{ControllerAction::ScrollPause, {}, {}, 3000}},
        {"scroll speed 0", std::nullopt},
        {"scroll speed 2001", std::nullopt},
        {"scroll pause 3001", std::nullopt},
        {"scroll speed", std::nullopt},
        {"scroll", std::nullopt},
    };
    for (const auto &r : routes) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ControllerCommand::parse(QString::fromUtf8(r.text)), r.command);
        // Refused texts have no command to name, so the way back is checked just for accepted
        // ones.
        if (r.command) {
            EXPECT_EQ(r.command->name(), QString::fromUtf8(r.text));
        }
    }
}

TEST(ControllerMappingTest, BadLinesAreLeftOutAndEachIsNamed)
{
    const auto read = ControllerMapping::read("a = step\n"              // 1: before any section
                                              "[pad]\n"                 // 2
                                              "b = back\n"              // 3: under an unknown section
                                              "[gamepad]\n"             // 4
                                              "y = fly\n"               // 5
                                              "button 1 = step\n"       // 6: a raw name in the pad's section
                                              "y\n"                     // 7
                                              "x = reset\n"             // 8
                                              "x = step\n"              // 9
                                              "leftshoulder = back\n"); // 10
    EXPECT_EQ(read.errors,
              (QStringList{
                  QStringLiteral("line 1: a binding outside [gamepad] and [joystick]"),
                  QStringLiteral("line 2: unknown section [pad] (known: [gamepad], [joystick])"),
                  QStringLiteral("line 3: a binding outside [gamepad] and [joystick]"),
                  QStringLiteral("line 5: unknown action \"fly\""),
                  QStringLiteral("line 6: \"button 1\" is not a game pad's button or axis (a, b, "
                                 "leftshoulder, dpup, leftx-, lefttrigger …)"),
                  QStringLiteral("line 7: \"y\" is not \"input = action\""),
                  QStringLiteral("line 9: x is already bound on line 8"),
              }));
    // What could be read is kept.
    EXPECT_EQ(read.mapping.find({Kind::PadButton, 2, 0}), ControllerAction::Reset);
    // Pad button 9 is leftshoulder, bound on the last line after all the faults.
    EXPECT_EQ(read.mapping.find({Kind::PadButton, 9, 0}), ControllerAction::Back);
    EXPECT_FALSE(read.mapping.find({Kind::PadButton, 0, 0}));
}

void save(const QString &path, const QByteArray &bytes)
{
    // As an editor saves: a new file put in the old one's place.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a reader
    // of the path finds the old content or the complete new one, but no half-written file.
    ASSERT_TRUE(file.commit());
}

TEST(ControllerMappingFileTest, EditsTakeEffectWhenSavedAndTheirBadLinesAreToldWithTheFile)
{
    support::qtApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K27.controller.ini"));
    int changes = 0;
    QEventLoop loop;
    // The optional lets the object be built inside warningsDuring(), so warnings from its first
    // read are caught, and still live on afterwards. It is declared after the counter and the
    // loop, which its callback uses, and so is destroyed before them.
    std::optional<ControllerMappingFile> file;
    const QStringList atStart = support::warningsDuring([&] {
        file.emplace(path, [&](const ControllerMapping &) {
            ++changes;
            loop.quit();
        });
    });
    // A missing file is an ordinary state: it gives the standard mapping without a warning.
    EXPECT_TRUE(atStart.isEmpty());
    EXPECT_EQ(file->mapping().bindings(), ControllerMapping::standard().bindings()) << "no file";

    // Collects the warnings from the save up to the callback that quits the loop. The timer bounds
    // the wait when no callback comes, and the count of changes checked by the caller then tells
    // the difference.
    const auto saved = [&](const QByteArray &bytes) {
        return support::warningsDuring([&] {
            save(path, bytes);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        });
    };
    EXPECT_EQ(saved("[joystick]\nbutton 5 = step\nbutton 6 = stpe\n"),
              QStringList{path + QStringLiteral(": line 3: unknown action \"stpe\"")});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(file->mapping().find({Kind::Button, 5, 0}), ControllerAction::Step);
    // Button 0 steps in the standard mapping, so its absence shows that the saved section took
    // over.
    EXPECT_FALSE(file->mapping().find({Kind::Button, 0, 0}));

    // Another file of the folder changing (K27.in4 at the end) reads nothing again.
    save(dir.filePath(QStringLiteral("K27.in4")), "settings");
    EXPECT_TRUE(saved("[joystick]\nbutton 7 = back\n").isEmpty());
    // Two files were saved since the count was 1, and it rose by one, so the save of the other
    // file made no callback.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(file->mapping().find({Kind::Button, 7, 0}), ControllerAction::Back);

    // Removal counts as a change like an edit: the callback runs a third time and the mapping
    // falls back to the standard one, not to the last one read.
    ASSERT_TRUE(QFile::remove(path));
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(file->mapping().bindings(), ControllerMapping::standard().bindings()) << "file gone";
}

// Opening a pipe for reading normally blocks until someone opens it for writing, and here no one
// does, so a plain open would hang the program at start. The path has to be recognised as
// something other than a regular file beforehand.
TEST(ControllerMappingFileTest, APipeOfThatNameIsNotOpened)
{
    support::qtApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K27.controller.ini"));
    // Mode 0600 lets the owner read and write, so a lack of permission is not what keeps the pipe
    // from being used.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::optional<ControllerMappingFile> file;
    // No callback is given, as this test checks the first read alone and runs no event loop. The
    // warning has to say that the standard mapping is in use, unlike the silent case of a missing
    // file.
    EXPECT_EQ(support::warningsDuring([&] { file.emplace(path, nullptr); }),
              QStringList{path + QStringLiteral(": the standard controller mapping is used: not a file")});
    EXPECT_EQ(file->mapping().bindings(), ControllerMapping::standard().bindings());
}

} // namespace
} // namespace remote
