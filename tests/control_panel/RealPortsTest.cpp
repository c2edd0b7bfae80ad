/*
 * Runs the control panel against a real panel window, announcement tape and operator, and checks
 * on the widgets that each press had its effect. The fixture writes a fare file and a tape file
 * for route 12 into a temporary folder, then builds panel, tape, operator and control panel in
 * that order, each on the ones before it. Sound, library, tickets and clock come from the fake,
 * and speech goes to an engine that only records. Speech and step sounds end up in one shared log,
 * so their order can be compared. Files and options a test changes must be in place before the
 * route is entered.
 */
#include "FakeControlPanelServices.h"
#include "core/operator/Operator.h"

#include "audio/AnnouncementTape.h"
#include "audio/SpeechEngine.h"
#include "control_panel/frmCtl.h"
#include "controls/ChimeiCtl_A.h"
#include "controls/M_Degit.h"
#include "core/route/FareFile.h"
#include "core/text/Cp932.h"
#include "panel/Form1.h"
#include "support/QtApplication.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using control_panel::frmCtl;

namespace {

// Keeps references to the two lists, so both must outlive the tape that is handed this engine.
class SilentEngine : public audio::SpeechEngine {
public:
    SilentEngine(QStringList &spoken, QStringList &log) : m_spoken(spoken), m_log(log) {}
    bool speak(const QString &text) override
    {
        // The bare text goes to one list for counting lines; the prefixed copy goes to the fake's
        // log, where it falls in sequence with the sound calls.
        m_spoken << text;
        m_log << QStringLiteral("speak ") + text;
        return true;
    }
    bool stop() override { return true; }
    // Ready even straight after speak, so no announcement ever counts as still running.
    State state() const override { return State::Ready; }
    void showAdjustDialog(QWidget *, const QString &) override {}

private:
    QStringList &m_spoken;
    QStringList &m_log;
};

// The control panel on the real panel window and the real announcement tape, through the adapters
// main.cpp uses: what the control panel does arrives on the real widgets.
class RealPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        ASSERT_TRUE(dir.isValid());
        std::vector<core::StopRecord> route(3);
        // Each value names its stop and column: 100 * (s + 1) + i gives 101 for column 1 of the
        // first stop and 207 for column 7 of the second. A wrong stop or a wrong slot therefore
        // shows up as a different number. Column 0 is left at its default.
        for (int s = 0; s < 3; ++s) {
            route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
            for (int i = 1; i <= 40; ++i)
                route[size_t(s)].Column[size_t(i)] = std::int16_t(100 * (s + 1) + i);
        }
        write(QStringLiteral("12.hy3"), core::writeFareFile(route));
        // The first line steps the fare data along.
        write(QStringLiteral("12tp.csv"),
              core::text::encodeCp932(u"次は停留所2です,1,0\r\n終点です,0,0\r\n"));
        // The tests also change options after the objects are built, and expect them to act on the
        // new values.
        options.fareFolder = dir.path();
        options.tapeFolder = dir.path();

        form = std::make_unique<panel::Form1>(options, fake, messenger);
        tape = std::make_unique<audio::AnnouncementTape>(
            options, fake, fake, [this] { return std::make_unique<SilentEngine>(spoken, fake.ports.log); });
        // The operator and the control panel must get the same form and tape objects, or a press
        // would move one set while the test reads another.
        op = std::make_unique<core::Operator>(options,
                                              core::OperatorPorts{*form, fake, *tape, messenger, fake.ports});
        ctl = std::make_unique<frmCtl>(control_panel::ControlPanelServices{.options = options,
                                                                           .operatorInterface = *op,
                                                                           .panel = *form,
                                                                           .sound = fake,
                                                                           .tape = *tape,
                                                                           .library = fake,
                                                                           .tickets = fake,
                                                                           .messenger = messenger,
                                                                           .clock = fake.ports,
                                                                           .showOptionsDialog = {},
                                                                           .SaveIni = {},
                                                                           .baseName = QStringLiteral("K27"),
                                                                           .version = QStringLiteral("4.0.0"),
                                                                           .endProgram = [] {}});
    }

    // Opening for writing truncates, so a test can replace a file that SetUp wrote under the same
    // name.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Looks the button up by object name, index included, as in CommandButton1(10). The name must
    // exist, because callers use the result at once.
    QAbstractButton *button(const QString &name) { return ctl->findChild<QAbstractButton *>(name); }
    void setRoute12()
    {
        for (int k : {10, 1, 2, 11, 1})
            button(QStringLiteral("CommandButton1(%1)").arg(k))->click();
        button(QStringLiteral("Command1(1)"))->click();
    }

    // Members are destroyed in reverse order: control panel, operator, tape and panel go first,
    // and the options, fake, messenger and lists they were given go after them. Keep new members
    // in that order.
    QTemporaryDir dir;
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    QStringList spoken;
    std::unique_ptr<panel::Form1> form;
    std::unique_ptr<audio::AnnouncementTape> tape;
    std::unique_ptr<core::Operator> op;
    std::unique_ptr<frmCtl> ctl;
};

TEST_F(RealPortsTest, LoadCaptionsThePanelAndTheTapeFrameFollowsTheTape)
{
    ctl->Form_Load();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ミトラ - 型番:K27"));
    auto *frame = ctl->findChild<QGroupBox *>(QStringLiteral("grpM_Tape"));
    EXPECT_EQ(frame->title(), QStringLiteral("音合使用可"));
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("cmdTapeNext"))->isEnabled()) << "until a tape is loaded";

    setRoute12();
    EXPECT_TRUE(button(QStringLiteral("cmdTapeNext"))->isEnabled());
    // Column 1 of the first stop: 100 * 1 + 1.
    EXPECT_EQ(form->Degit(1)->Value(), core::DigitValue{std::int32_t(101)});

    // "送り" speaks line 1, whose step flag moves the fare display one stop on.
    button(QStringLiteral("cmdTapeNext"))->click();
    EXPECT_EQ(spoken, QStringList(QStringLiteral("次は停留所2です")));
    // The index counts from 0, so 1 is the second stop, whose column 1 holds 201.
    EXPECT_EQ(op->route().StopIndex, 1);
    EXPECT_EQ(form->Degit(1)->Value(), core::DigitValue{std::int32_t(201)});
    EXPECT_EQ(form->ChimeiCtl()->chimei(), QStringLiteral("停留所2"));

    // Display clear blanks the real slots and the tape's frame; its release brings both back.
    button(QStringLiteral("Check1"))->click();
    EXPECT_EQ(form->Degit(7)->litText(), QString());
    EXPECT_FALSE(tape->frameEnabled());
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_FALSE(form->Timer1()->isActive());
    button(QStringLiteral("Check1"))->click();
    EXPECT_TRUE(tape->frameEnabled());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(form->Timer1()->isActive()) << "this panel's clock stays hidden";
    // 207 is column 7 of the second stop, so the clear blanked the slots without losing the stop
    // reached.
    EXPECT_EQ(form->Degit(7)->Value(), core::DigitValue{std::int32_t(207)});
}

TEST_F(RealPortsTest, TapeButtonsStepTheFareDataByTheLineReachedAlsoAtTheEnds)
{
    // Five stops leave room for the highest index reached here, 3, so no step is hidden by running
    // into the end of the route. Both tape lines carry step flag 1, so either one moves the fare
    // data.
    std::vector<core::StopRecord> route(5);
    for (int s = 0; s < 5; ++s)
        route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
    write(QStringLiteral("12.hy3"), core::writeFareFile(route));
    write(QStringLiteral("12tp.csv"), core::text::encodeCp932(u"発車,1,0\r\n\"次は、駅前\",1,2\r\n"));
    options.stepSound = QStringLiteral("step.wav");
    options.stepSoundTiming = core::SoundTiming::WhilePlaying;
    ctl->Form_Load();
    setRoute12();
    // The counts below start from here: the index goes 0, 1, 2, 3 forwards, then 2 and 1
    // backwards.
    ASSERT_EQ(op->route().StopIndex, 0);

    // Each step follows the speech of the line that asked for it.
    fake.ports.log.clear();
    button(QStringLiteral("cmdTapeNext"))->click();
    button(QStringLiteral("cmdTapeNext"))->click();
    // The log also holds other calls made on the fake, so only speech and step sounds are kept for
    // the comparison.
    QStringList order;
    for (const QString &entry : fake.ports.log)
        if (entry.startsWith(QStringLiteral("speak")) || entry.startsWith(QStringLiteral("PlaySnd step")))
            order << entry;
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("speak 発車"), QStringLiteral("PlaySnd step.wav S2 0 0"),
                           QStringLiteral("speak 次は、駅前"), QStringLiteral("PlaySnd step.wav S2 0 0")}))
        << fake.ports.log.join(u'|').toStdString();
    EXPECT_EQ(op->route().StopIndex, 2);

    // At the last line "送り" speaks nothing, and its flag still steps the fare data.
    button(QStringLiteral("cmdTapeNext"))->click();
    // Still the two lines from before, while the index goes from 2 to 3.
    EXPECT_EQ(spoken.size(), 2);
    EXPECT_EQ(op->route().StopIndex, 3);
    button(QStringLiteral("cmdTapeBack"))->click();
    EXPECT_EQ(op->route().StopIndex, 2);
    button(QStringLiteral("cmdTapeBack"))->click(); // at line 1: silent, and the step still follows
    EXPECT_EQ(spoken,
              (QStringList{QStringLiteral("発車"), QStringLiteral("次は、駅前"), QStringLiteral("発車")}));
    EXPECT_EQ(op->route().StopIndex, 1);
}

// A window handle exists only once the native window has been created, hence the show before the
// handles are read.
TEST_F(RealPortsTest, ThePanelOwnsTheControlPanelsWindow)
{
    ctl->show();
    ASSERT_NE(ctl->windowHandle(), nullptr);
    EXPECT_EQ(ctl->windowHandle()->transientParent(), form->windowHandle());
    // Without this check the comparison above could also pass with a null parent and a null panel
    // handle.
    EXPECT_NE(form->windowHandle(), nullptr);
}

TEST_F(RealPortsTest, ScrollSettingsReachTheBoardAndTheBacklightThePanel)
{
    ctl->findChild<QScrollBar *>(QStringLiteral("HScroll1(0)"))->setValue(250);
    ctl->findChild<QScrollBar *>(QStringLiteral("HScroll1(1)"))->setValue(1200);
    EXPECT_EQ(form->ChimeiCtl()->Speed(), 250);
    EXPECT_EQ(form->ChimeiCtl()->ScrollStartWait(), 1200);

    // Red sits in the lowest byte and blue in the third, so 0x00FF0000 must come out as QColor(0,
    // 0, 255). Option 2 picks the last of the three, and the other two differ from it, so an index
    // that is off by one fails.
    options.ticketNumberColours = {0x00000001, 0x00000002, 0x00FF0000};
    button(QStringLiteral("Option4(2)"))->click();
    EXPECT_EQ(form->lblSeiriNum(5)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

} // namespace
