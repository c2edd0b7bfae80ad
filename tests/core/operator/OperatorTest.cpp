/*
 * Drives an Operator through route setting, stepping, display clearing, announcements and panel
 * settings, with recording ports in place of the devices. The fixture writes a small fare file,
 * which the Operator reads when a route is set. Results are checked from two sides: the signals
 * emitted, collected in one string list, and the port calls, collected in one log, so the order
 * within each is part of what is tested. Tests that need a running route start from setRoute12.
 */
#include "core/operator/Operator.h"
#include "core/route/FareFile.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingRoutePorts.h"
#include "support/RecordingTape.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using support::describe;

namespace {

class OperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Column 1 holds 100 plus the stop's index, so slot 1 tells which stop is on display: 100
        // at the first, 103 at the fourth.
        std::vector<StopRecord> route(4);
        for (int s = 0; s < 4; ++s) {
            route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
            route[size_t(s)].Column[1] = std::int16_t(100 + s);
        }
        QFile f(dir.filePath(QStringLiteral("12.hy3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(writeFareFile(route));
        f.close();
        // op has already been built with options by now, so it must see later changes to them
        // rather than a copy taken at construction.
        options.fareFolder = dir.path();
        QObject::connect(&op, &Operator::displayChanged, [this] { signals << QStringLiteral("display"); });
        QObject::connect(&op, &Operator::steppingEnabledChanged,
                         [this](bool on) { signals << QStringLiteral("stepping %1").arg(int(on)); });
        QObject::connect(&op, &Operator::displayClearedChanged,
                         [this](bool on) { signals << QStringLiteral("cleared %1").arg(int(on)); });
        QObject::connect(&op, &Operator::lateNightChanged,
                         [this](bool on) { signals << QStringLiteral("lateNight %1").arg(int(on)); });
        QObject::connect(&op, &Operator::backlightChanged,
                         [this](Backlight b) { signals << QStringLiteral("backlight %1").arg(int(b)); });
    }

    // Starts at the first stop, StopIndex 0. Clearing both lists drops the lamp test and the first
    // display, so a test sees only what its own calls cause.
    void setRoute12()
    {
        op.setRoute(QStringLiteral("12"), QStringLiteral("1"));
        ports.log.clear();
        signals.clear();
    }
    QString slot(int i) const { return describe(op.shown()[size_t(i)]); }

    QTemporaryDir dir;
    Options options;
    support::RecordingRoutePorts ports;
    support::RecordingMessenger messenger;
    // Writes into the log of ports, so tape calls and other port calls keep their order among each
    // other.
    support::RecordingTape tape{ports.log};
    Operator op{options, {ports, ports, tape, messenger, ports}};
    QStringList signals;
};

} // namespace

TEST_F(OperatorTest, TheFirstRouteSettingOffersSteppingAndAFailedOneChangesNothingShown)
{
    EXPECT_FALSE(op.steppingEnabled());
    EXPECT_FALSE(op.canStep(Direction::Forward)) << "no route yet";
    QStringList litWhenReported;
    // The slot is read inside the handler, because by the time setRoute returns the lamp test's
    // 8888 has been replaced. The connection is cut afterwards as the lambda refers to a local
    // list.
    const auto lit = QObject::connect(&op, &Operator::displayChanged, [&] { litWhenReported << slot(40); });
    op.setRoute(QStringLiteral("12"), QStringLiteral("2"));
    QObject::disconnect(lit);
    EXPECT_EQ(signals, (QStringList{QStringLiteral("display"), QStringLiteral("stepping 1"),
                                    QStringLiteral("display")}));
    EXPECT_EQ(litWhenReported, (QStringList{QStringLiteral("\"8888\""), QStringLiteral("0")}))
        << "the lamp test is reported while it shows";
    EXPECT_EQ(op.stopName(), QStringLiteral("停留所2"));
    EXPECT_EQ(slot(2), QStringLiteral("0")) << "slots before the section keep the lamp test's 0";
    EXPECT_TRUE(op.canStep(Direction::Back));

    signals.clear();
    messenger.expect();
    // RouteText takes the new entry even though the setting fails, while the table and the stop
    // stay those of route 12.
    op.setRoute(QStringLiteral("99"), QStringLiteral("1")); // no such fare file
    EXPECT_EQ(signals, QStringList{QStringLiteral("display")}) << "no lamp test; stepping stays offered";
    EXPECT_EQ(op.route().RouteText, QStringLiteral("99"));
    EXPECT_EQ(op.stopName(), QStringLiteral("停留所2"));
}

TEST_F(OperatorTest, StepsReportOnlyWhenTheyMoveAndStopAtBothEnds)
{
    setRoute12();
    EXPECT_FALSE(op.canStep(Direction::Back));
    op.step(Direction::Back);
    EXPECT_TRUE(signals.isEmpty());
    for (int i = 0; i < 3; ++i)
        op.step(Direction::Forward);
    EXPECT_EQ(signals.size(), 3);
    EXPECT_EQ(op.route().StopIndex, 3);
    EXPECT_FALSE(op.canStep(Direction::Forward));
    EXPECT_EQ(slot(1), QStringLiteral("103"));
}

TEST_F(OperatorTest, LateNightAppliesFromTheNextRedisplayOn)
{
    setRoute12();
    op.setLateNight(true);
    op.setLateNight(true);
    EXPECT_EQ(signals, QStringList{QStringLiteral("lateNight 1")});
    EXPECT_TRUE(ports.calls(QStringLiteral("slot")).isEmpty()) << "no redisplay on the switch";
    // The second stop's fare is 101, doubled to 202 now that the step displays it anew.
    op.step(Direction::Forward);
    EXPECT_EQ(slot(1), QStringLiteral("202"));
}

TEST_F(OperatorTest, DisplayClearBlanksAndItsReleaseShowsTheSameStopAgain)
{
    setRoute12();
    op.step(Direction::Forward);
    ports.clockShown = true;
    ports.log.clear();
    signals.clear();

    op.setDisplayCleared(true);
    EXPECT_EQ(ports.log, (QStringList{QStringLiteral("SetChimei "), QStringLiteral("ResetAllDegit"),
                                      QStringLiteral("stopClock"), QStringLiteral("tapeFrame 0")}));
    EXPECT_EQ(slot(1), QStringLiteral("empty"));
    EXPECT_FALSE(op.steppingEnabled());
    EXPECT_FALSE(op.canStep(Direction::Back));
    EXPECT_EQ(signals, (QStringList{QStringLiteral("cleared 1"), QStringLiteral("stepping 0"),
                                    QStringLiteral("display")}));

    ports.log.clear();
    // Clearing left StopIndex alone, so the second stop's 101 returns without a new route setting.
    // The clock and the tape frame come back first, and the stop's name is set last.
    op.setDisplayCleared(false);
    EXPECT_EQ(ports.log.mid(0, 2),
              (QStringList{QStringLiteral("startClock"), QStringLiteral("tapeFrame 1")}));
    EXPECT_EQ(ports.log.last(), QStringLiteral("SetChimei 停留所2"));
    EXPECT_EQ(slot(1), QStringLiteral("101"));
    EXPECT_TRUE(op.steppingEnabled());
}

TEST_F(OperatorTest, TheTapeStepsTheDataAsItsLineSaysAlsoAtItsEnds)
{
    setRoute12();
    tape.stepFlags = {0, 1};
    op.announce(Direction::Forward); // line 1: no step
    EXPECT_EQ(op.route().StopIndex, 0);
    op.announce(Direction::Forward); // line 2 steps
    op.announce(Direction::Forward); // stays on line 2, steps again
    EXPECT_EQ(op.route().StopIndex, 2);
    op.announce(Direction::Back); // line 1: no step
    EXPECT_EQ(op.route().StopIndex, 2);
    op.stopAnnouncement();
    EXPECT_EQ(ports.calls(QStringLiteral("Tape")),
              (QStringList{QStringLiteral("TapeNext 1"), QStringLiteral("TapeNext 2"),
                           QStringLiteral("TapeNext 2"), QStringLiteral("TapeBack 1")}));
    EXPECT_EQ(ports.log.last(), QStringLiteral("StopTape"));
}

TEST_F(OperatorTest, BacklightAndScrollReachThePanelEveryTime)
{
    EXPECT_EQ(op.backlight(), Backlight::Off);
    op.setBacklight(Backlight::On2);
    op.setBacklight(Backlight::On2); // applied again: a changed user picture shows
    EXPECT_EQ(ports.calls(QStringLiteral("Option4_Click")),
              (QStringList{QStringLiteral("Option4_Click 2"), QStringLiteral("Option4_Click 2")}));
    EXPECT_EQ(signals, (QStringList{QStringLiteral("backlight 2"), QStringLiteral("backlight 2")}));
    EXPECT_EQ(op.scrollSpeed(), 1);
    EXPECT_EQ(op.scrollPause(), 0);
    op.setScroll(700, 1200);
    EXPECT_EQ(ports.calls(QStringLiteral("setScroll")), QStringList{QStringLiteral("setScroll 700 1200")});
    EXPECT_EQ(op.scrollSpeed(), 700);
}

// Which controls the operator offers, as the control panel enables them: every client asks this.
TEST_F(OperatorTest, ControlsAreOfferedAsTheControlPanelEnablesThem)
{
    using C = OperatorControl;
    using U = Unoffered;
    // An empty optional means the control is offered; otherwise it holds the reason why not. The
    // answers come in the order of this list, which the expected vectors follow.
    const auto offers = [this] {
        std::vector<std::optional<U>> why;
        for (const C c : {C::RouteEntry, C::Step, C::Tape, C::Frame6, C::Clear, C::Backlight})
            why.push_back(op.unoffered(c));
        return why;
    };
    const std::optional<U> yes;
    //                                              RouteEntry  Step       Tape       Frame6       Clear
    //                                              Backlight
    EXPECT_EQ(offers(), (std::vector<std::optional<U>>{yes, U::NoRoute, yes, yes, U::NoRoute, yes}))
        << "at start";
    setRoute12();
    EXPECT_EQ(offers(), (std::vector<std::optional<U>>{yes, yes, yes, yes, yes, yes})) << "route set";
    // Clear itself stays offered while the display is cleared, or the operator could not release
    // it.
    op.setDisplayCleared(true);
    EXPECT_EQ(offers(), (std::vector<std::optional<U>>{U::DisplayCleared, U::DisplayCleared, yes,
                                                       U::DisplayCleared, yes, yes}))
        << "display cleared";
    op.setDisplayCleared(false);
    // Nothing notifies op of this change, so unoffered has to ask the tape at the time of the
    // query.
    tape.available = false;
    EXPECT_EQ(offers(), (std::vector<std::optional<U>>{yes, yes, U::NoTape, yes, yes, yes})) << "no tape";
}
