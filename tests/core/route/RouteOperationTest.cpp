/*
 * Runs RouteOperation on fare files written to a temporary folder, with recording ports in place
 * of the devices. setRoute loads the tape, reads the file into the table and shows the stop the
 * section names; step then moves StopIndex within that table and shows the stop reached. The tests
 * check the state, the slots and a log of the port calls, where the order of entries counts.
 * Settings are changed between calls without building a new operation, so they have to be read
 * when they are needed.
 */
#include "core/route/RouteOperation.h"
#include "core/route/FareFile.h"
#include "support/RecordingRoutePorts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using support::describe;

namespace {

// A route of `stops` stops: ticket n issued at stop n, fare of slot i at stop s = 100 + 10·i + s;
// column 41 holds the step-sound choice, column 42 an information value.
std::vector<StopRecord> makeRoute(int stops)
{
    std::vector<StopRecord> route(static_cast<size_t>(stops));
    for (int s = 0; s < stops; ++s) {
        StopRecord &r = route[size_t(s)];
        r.Name = QStringLiteral("停留所%1").arg(s + 1);
        r.Column[0] = std::int16_t(s + 1);
        // Slot 2 at the second stop (s = 1) is 100 + 20 + 1 = 121, and slot 40 there is 501.
        for (int i = 1; i <= 40; ++i)
            r.Column[size_t(i)] = std::int16_t(100 + 10 * i + s);
        r.Column[41] = std::int16_t(s % 5);
        r.Column[42] = std::int16_t(900 + s);
    }
    return route;
}

class RouteOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.fareFolder = dir.path();
        options.tapeFolder = QStringLiteral("tapes");
        options.routeSettingSound = QStringLiteral("route.wav");
        writeRoute(QStringLiteral("12.hy3"), makeRoute(6));
    }

    void writeRoute(const QString &name, const std::vector<StopRecord> &records)
    {
        writeBytes(name, writeFareFile(records));
    }
    // Takes raw bytes so that tests can store damaged files. Leaving the function closes f, which
    // flushes the data before the operation reads it.
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Empties the log and the messages first, so checks see this call alone. ports.slots and
    // ports.tickets are kept; tests that compare tickets clear them themselves.
    bool setRoute(const QString &route, const QString &section)
    {
        ports.log.clear();
        messenger.shown.clear();
        return operation.setRoute(route, section);
    }

    QString slot(int i) const { return describe(ports.slots[size_t(i)]); }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const Message &m : messenger.shown)
            out << m.text;
        return out;
    }

    QTemporaryDir dir;
    Options options;
    support::RecordingRoutePorts ports;
    support::RecordingMessenger messenger;
    RouteOperation operation{options, RoutePorts{ports, ports, ports, messenger, ports, &ports}};
};

} // namespace

TEST_F(RouteOperationTest, RouteSettingRunsItsStepsInOrder)
{
    // Leading zeros are dropped to find 12.hy3, but RouteText keeps the entry as typed. Section 2
    // makes StopIndex 1.
    EXPECT_TRUE(setRoute(QStringLiteral("00012"), QStringLiteral("2")));
    ASSERT_TRUE(messenger.shown.empty()) << shownTexts().join(u'|').toStdString();

    const QStringList head = ports.log.mid(0, 6);
    EXPECT_EQ(head, (QStringList{QStringLiteral("PlaySnd route.wav S1 0 0"),
                                 QStringLiteral("LoadTape tapes") + QDir::separator() + QStringLiteral(" 12"),
                                 QStringLiteral("SetChimei 系統設定"), QStringLiteral("lampTest"),
                                 QStringLiteral("yield"), QStringLiteral("wait 3000")}));
    EXPECT_EQ(ports.log[6], QStringLiteral("slot 1 0"));
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所2"));
    EXPECT_TRUE(ports.log.contains(QStringLiteral("preview 2")));

    EXPECT_EQ(operation.state().RouteText, QStringLiteral("00012"));
    EXPECT_EQ(operation.state().StopIndex, 1);
    EXPECT_EQ(operation.state().StopCount, 6);
    EXPECT_EQ(operation.state().KeptDate, QStringLiteral("01-05-2026"));
    EXPECT_EQ(slot(1), QStringLiteral("0")); // below the section: the lamp test's 0 stays
    EXPECT_EQ(slot(2), QStringLiteral("121"));
    EXPECT_EQ(slot(40), QStringLiteral("501"));
}

TEST_F(RouteOperationTest, SectionEntryIsBroughtIntoRange)
{
    writeRoute(QStringLiteral("7.hy3"), makeRoute(301));
    // An empty entry and 0 are raised to 1, and 999 is lowered to 300. The file has 301 stops so
    // that section 300 passes the check that refuses a route with too few stops.
    const std::pair<const char16_t *, int> table[] = {
        {u"", 1}, {u"0", 1}, {u"1", 1}, {u"5", 5}, {u"41", 41}, {u"999", 300},
    };
    for (const auto &[entry, section] : table) {
        setRoute(QStringLiteral("7"), QString::fromUtf16(entry));
        EXPECT_EQ(operation.state().Section, section);
        EXPECT_EQ(operation.state().StopIndex, section - 1);
    }
    // Section 41: no fare slot is filled after the lamp test's zeros.
    setRoute(QStringLiteral("7"), QStringLiteral("41"));
    // Fares start at the section's own slot, so section 41 lies past slot 40 and the 40 calls left
    // are the zeros alone.
    const QStringList filled = ports.calls(QStringLiteral("slot "));
    EXPECT_EQ(filled.size(), 40);
    for (const QString &call : filled)
        EXPECT_TRUE(call.endsWith(QStringLiteral(" 0"))) << call.toStdString();
}

TEST_F(RouteOperationTest, FailuresShowTheirMessageAndKeepThePreviousRoute)
{
    // Each file fails in its own way: one stop is too few even for section 1; a count of 0 makes
    // an empty route; 400 bytes end inside the second record; a single byte is too short for the
    // two-byte count; and a folder stands where 6.hy3 is looked up.
    writeRoute(QStringLiteral("1.hy3"), makeRoute(1));
    writeBytes(QStringLiteral("2.hy3"), QByteArray("\0\0", 2));
    writeBytes(QStringLiteral("3.hy3"), writeFareFile(makeRoute(3)).left(400));
    writeBytes(QStringLiteral("4.hy3"), QByteArray(1, '\x05'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("6.hy3")));

    setRoute(QStringLiteral("12"), QStringLiteral("3"));
    ASSERT_EQ(operation.state().StopIndex, 2);

    struct Case {
        const char16_t *route, *section;
        QString message;
        std::int16_t stopCount;
    };
    // The rows depend on their order, as StopCount carries over from one to the next. It is still
    // route 12's 6 when 99.hy3 is missing, becomes 1 and then 0 from the next two files, and 3
    // from the cut-off file, whose count is taken before its records fail. The last two fail
    // before a count is known and leave the 3.
    const Case table[] = {
        {u"99", u"1", RouteOperation::kMissingRoute, 6},
        {u"1", u"1", RouteOperation::kSectionTooLarge, 1},
        {u"2", u"1", RouteOperation::kEmptyRoute, 0},
        {u"3", u"1",
         QStringLiteral("運賃データが壊れています（2件目の停留所データが途中で終わっています）。"), 3},
        {u"4", u"1", QStringLiteral("運賃データが壊れています（データの数が読めません）。"), 3},
        {u"6", u"1",
         RouteOperation::kNotAFile.arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("6.hy3")))), 3},
    };
    for (const Case &c : table) {
        messenger.expect();
        EXPECT_FALSE(setRoute(QString::fromUtf16(c.route), QString::fromUtf16(c.section)));
        EXPECT_EQ(shownTexts(), QStringList{c.message}) << QString::fromUtf16(c.route).toStdString();
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].title, kApplicationTitle);
        EXPECT_EQ(messenger.shown[0].icon, Message::Icon::None);
        EXPECT_TRUE(ports.calls(QStringLiteral("LoadTape")).size() == 1); // the tape is loaded first
        EXPECT_TRUE(ports.calls(QStringLiteral("slot")).isEmpty());
        EXPECT_EQ(operation.state().StopIndex, 2);
        EXPECT_EQ(operation.table().row(1).Name, QStringLiteral("停留所1"));
        EXPECT_EQ(operation.state().StopCount, c.stopCount);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("99.hy3"))));

    // The failed section check left StopCount 1: back still steps the old table, forward refuses.
    ports.log.clear();
    // StopCount is 3 by now, from the cut-off file, and StopIndex is 2. Forward therefore finds
    // itself at the last stop and does nothing, although the kept table of route 12 has six stops;
    // back goes to index 1, the second stop.
    operation.step(Direction::Forward);
    EXPECT_TRUE(ports.log.isEmpty());
    operation.step(Direction::Back);
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所2"));
}

TEST_F(RouteOperationTest, MoreThan301RecordsFillTheTableAndNeverStepBeyondIt)
{
    writeRoute(QStringLiteral("5.hy3"), makeRoute(303));
    messenger.expect();
    // 303 records overfill a table of 301 rows: the message appears, yet the first 301 stops are
    // kept and the section is set. From StopIndex 299 the first step reaches 300, the last row,
    // and the second does nothing.
    setRoute(QStringLiteral("5"), QStringLiteral("300"));
    EXPECT_EQ(shownTexts(), QStringList{kSubscriptOutOfRange});
    EXPECT_EQ(operation.state().StopCount, 301);
    EXPECT_EQ(operation.state().StopIndex, 299);
    EXPECT_EQ(operation.table().row(301).Name, QStringLiteral("停留所301"));
    operation.step(Direction::Forward);
    operation.step(Direction::Forward);
    EXPECT_EQ(operation.state().StopIndex, 300);
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所301"));
}

TEST_F(RouteOperationTest, LateNightDoublesFaresButKeepsTheMarker)
{
    std::vector<StopRecord> route = makeRoute(3);
    route[0].Column[1] = 230;
    route[0].Column[2] = -1;
    // The largest 16-bit value: its double, 65534, shows that a doubled fare must be held in a
    // wider type than the column.
    route[0].Column[3] = 32767;
    writeRoute(QStringLiteral("8.hy3"), route);
    operation.setLateNight(true);
    setRoute(QStringLiteral("8"), QStringLiteral("1"));
    EXPECT_EQ(slot(1), QStringLiteral("460"));
    EXPECT_EQ(slot(2), QStringLiteral("-1"));
    EXPECT_EQ(slot(3), QStringLiteral("65534"));
}

TEST_F(RouteOperationTest, StepsAtBothEndsAreSilentAndTheSoundFollowsTheStopReached)
{
    options.stepSoundRule = core::StepSoundRule::ByColumn;
    options.stepSoundColumn = 40; // column 41: stop s holds (s − 1) % 5
    options.stepColumnSounds[0] = QStringLiteral("one.wav");
    options.stepColumnSounds[1] = QStringLiteral("two.wav");
    options.stepColumnSounds[2] = QStringLiteral("three.wav");
    options.stepSoundTiming = core::SoundTiming::WaitForEnd;
    setRoute(QStringLiteral("12"), QStringLiteral("1"));

    ports.log.clear();
    operation.step(Direction::Back); // at the first stop
    EXPECT_TRUE(ports.log.isEmpty());

    // The stops reached, 2 to 6, hold 1, 2, 3, 4 and 0. Choice n plays stepColumnSounds[n - 1], so
    // 1 to 3 have a sound here while 4 and 0 are silent.
    const char16_t *expected[] = {u"one.wav", u"two.wav", u"three.wav", nullptr, nullptr};
    for (const char16_t *sound : expected) {
        ports.log.clear();
        operation.step(Direction::Forward);
        const QStringList played = ports.calls(QStringLiteral("PlaySnd"));
        if (sound)
            EXPECT_EQ(played,
                      QStringList{QStringLiteral("PlaySnd %1 S2 1 0").arg(QString::fromUtf16(sound))});
        else
            EXPECT_TRUE(played.isEmpty());
        EXPECT_FALSE(ports.calls(QStringLiteral("SetChimei")).isEmpty());
    }
    EXPECT_EQ(operation.state().StopIndex, 5);
    ports.log.clear();
    operation.step(Direction::Forward); // at the last stop
    EXPECT_TRUE(ports.log.isEmpty());

    ports.log.clear();
    operation.step(Direction::Back); // back to stop 5, whose column holds 4: silent
    EXPECT_TRUE(ports.calls(QStringLiteral("PlaySnd")).isEmpty());
    operation.step(Direction::Back); // stop 4 holds 3
    EXPECT_EQ(ports.calls(QStringLiteral("PlaySnd")),
              QStringList{QStringLiteral("PlaySnd three.wav S2 1 0")});
}

// Slots and columnIndex count from 0 in the options: slot 2 is the panel's slot 3, and columnIndex
// 41 is Column[42], which holds 900 at the first stop. These values replace the fares that would
// otherwise fill the slots.
TEST_F(RouteOperationTest, InformationDigitsOverrideInOrder)
{
    // Route and column both name slot 3: the column wins.
    options.infoDigits = {.stopPosition = {true, 0},
                          .countFromZero = true,
                          .ticketNumber = {true, 1},
                          .routeNumber = {true, 2},
                          .column = {true, 2},
                          .columnIndex = 41};
    options.ticketDateMode = core::TicketDateMode::Fixed;
    options.fixedTicketDate = QStringLiteral("2026/01/05");
    setRoute(QStringLiteral("00012"), QStringLiteral("1"));
    EXPECT_EQ(slot(1), QStringLiteral("0"));   // stop order counted from 0
    EXPECT_EQ(slot(2), QStringLiteral("1"));   // ticket number
    EXPECT_EQ(slot(3), QStringLiteral("900")); // column 42
    EXPECT_EQ(operation.state().KeptDate, QStringLiteral("2026/01/05"));
    for (int i = 0; i < 4; ++i)
        operation.step(Direction::Forward);
    EXPECT_EQ(slot(1), QStringLiteral("4"));

    // With the column moved to slot 6, DispData uncovers the route number in slot 3. It is shown
    // as the entry's text, zeros kept, which describe puts in quotes.
    options.infoDigits.column.slot = 5;
    operation.DispData(1);
    EXPECT_EQ(slot(3), QStringLiteral("\"00012\""));
}

// A settings file can leave a list without a selection; the ticket number (column 0) must not stand in.
TEST_F(RouteOperationTest, ListsWithoutSelectionNameNoSlotAndNoColumn)
{
    std::vector<StopRecord> route = makeRoute(3);
    for (StopRecord &r : route) {
        r.Column.fill(0);
        r.Column[0] = 2; // would choose a step sound, and would show if read as a column
    }
    writeRoute(QStringLiteral("9.hy3"), route);
    // Items turned on with slot -1 must write nowhere. A columnIndex of -1 plus one would be
    // column 0, the ticket number 2, and slot 6 would then show 2 instead of 0. Read the same way,
    // stepSoundColumn would find that 2 and play two.wav.
    options.infoDigits = {.stopPosition = {true, -1},
                          .ticketNumber = {true, -1},
                          .routeNumber = {true, -1},
                          .column = {true, 5},
                          .columnIndex = -1};
    options.stepSoundRule = core::StepSoundRule::ByColumn;
    options.stepSoundColumn = -1;
    options.stepColumnSounds[1] = QStringLiteral("two.wav");
    setRoute(QStringLiteral("9"), QStringLiteral("1"));
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(slot(i), QStringLiteral("0")) << i;

    ports.log.clear();
    operation.step(Direction::Forward);
    EXPECT_TRUE(ports.calls(QStringLiteral("PlaySnd")).isEmpty());
    EXPECT_EQ(ports.calls(QStringLiteral("slot")).size(), 40); // the fares only
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所2"));
}

TEST_F(RouteOperationTest, KeptDateIsTodayOnlyInTheSystemDateModes)
{
    options.fixedTicketDate = QStringLiteral("2025/12/24");
    // −1: a settings file that selected no date mode.
    const std::pair<int, const char16_t *> table[] = {
        {0, u"01-05-2026"}, {1, u"01-05-2026"}, {2, u"2025/12/24"}, {-1, u"2025/12/24"}};
    for (const auto &[mode, kept] : table) {
        // The cast turns a raw number into a mode unchecked; -1 ends up with the fixed date, as
        // mode 2 does.
        options.ticketDateMode = core::TicketDateMode(mode);
        setRoute(QStringLiteral("12"), QStringLiteral("1"));
        EXPECT_EQ(operation.state().KeptDate, QString::fromUtf16(kept)) << mode;
    }
}

// The preview is handed the stop's ticket with the date its mode asks for; a name the plug-in
// rewrote is the stop's name from then on.
TEST_F(RouteOperationTest, PreviewGetsTheTicketAndItsNameIsKept)
{
    // Set for every mode, so that the first two show they pass it over for the clock's date,
    // written month first: 4 March becomes 03-04-2026.
    options.fixedTicketDate = QStringLiteral("2025/12/24");
    ports.clockNow = QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9));
    const std::pair<TicketDateMode, const char16_t *> modes[] = {
        {TicketDateMode::Today, u"03-04-2026"},
        {TicketDateMode::KeptAtRouteSetting, u"03-04-2026"},
        {TicketDateMode::Fixed, u"2025/12/24"},
        {TicketDateMode::Unset, u"2025/12/24"}};
    for (const auto &[mode, date] : modes) {
        options.ticketDateMode = mode;
        ports.tickets.clear();
        setRoute(QStringLiteral("00012"), QStringLiteral("2"));
        EXPECT_EQ(ports.tickets,
                  QStringList{QStringLiteral("2|停留所2|2|12|%1|07:08:09").arg(QString::fromUtf16(date))})
            << int(mode);
    }

    // Past midnight the kept date stays the route setting's day; today's follows the clock.
    options.ticketDateMode = TicketDateMode::KeptAtRouteSetting;
    setRoute(QStringLiteral("12"), QStringLiteral("2"));
    // The clock moves to the next day after the route was set. The first step still carries 03-04
    // but the new time 00:00:01, since only the date is kept; with the mode switched to Today, the
    // next one carries 03-05.
    ports.clockNow = QDateTime(QDate(2026, 3, 5), QTime(0, 0, 1));
    ports.tickets.clear();
    operation.step(Direction::Forward);
    options.ticketDateMode = TicketDateMode::Today;
    operation.step(Direction::Back);
    EXPECT_EQ(ports.tickets, (QStringList{QStringLiteral("3|停留所3|3|12|03-04-2026|00:00:01"),
                                          QStringLiteral("2|停留所2|2|12|03-05-2026|00:00:01")}));

    // The recording preview adds this to the name it is handed. The log ends with the lengthened
    // name, so the preview has to run before SetChimei.
    ports.previewRename = QStringLiteral("（北口）");
    ports.log.clear();
    operation.step(Direction::Forward);
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所3（北口）"));
    EXPECT_EQ(operation.table().row(3).Name, QStringLiteral("停留所3（北口）"));
    // With the rename off, the longer name in the next ticket can only come from the table.
    ports.previewRename.clear();
    ports.tickets.clear();
    operation.step(Direction::Back);
    operation.step(Direction::Forward);
    EXPECT_EQ(ports.tickets.last(), QStringLiteral("3|停留所3（北口）|3|12|03-05-2026|00:00:01"));
}

TEST(RoutePaths, FolderAndRoutePart)
{
    const QString sep = QDir::separator();
    // The route part is the entry read as a number, so 00012 gives 12 and an empty entry 0. A
    // separator is added only where the folder lacks one: a trailing slash or backslash stays as
    // it is, and an empty folder gets none.
    EXPECT_EQ(RouteOperation::fareFilePath(QStringLiteral("data"), QStringLiteral("00012")),
              QStringLiteral("data") + sep + QStringLiteral("12.hy3"));
    EXPECT_EQ(RouteOperation::fareFilePath(QStringLiteral("data/"), QStringLiteral("12")),
              QStringLiteral("data/12.hy3"));
    EXPECT_EQ(RouteOperation::fareFilePath(QStringLiteral("C:\\data\\"), QStringLiteral("12")),
              QStringLiteral("C:\\data\\12.hy3"));
    EXPECT_EQ(RouteOperation::fareFilePath(QString(), QString()), QStringLiteral("0.hy3"));
}
