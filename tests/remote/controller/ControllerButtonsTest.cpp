// A controller's action is taken exactly when the control panel's button it stands for is enabled:
// the client's rules are checked against the real window's buttons through the states a run goes by.
#include "control_panel/FakeControlPanelServices.h"
#include "remote/controller/ControllerClient.h"

#include "core/route/FareFile.h"
#include "support/QtApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace remote {
namespace {

// The tape's frame and buttons as it last reported them, as the real tape keeps them.
class ReportingTape : public FakeControlPanelServices {
public:
    // These flags take the place of whatever the base fake would answer, so a state given through
    // report() is the one read back by code that asks the tape directly.
    bool frameEnabled() const override { return frame; }
    bool buttonsEnabled() const override { return buttons; }
    void setFrameEnabled(bool enabled) override
    {
        // The own flag is stored before the base is told, so frameEnabled() already gives the new
        // value to anything the base call sets off.
        frame = enabled;
        FakeControlPanelServices::setFrameEnabled(enabled);
    }
    // Both flags are set before either signal goes out. A slot on the first signal that asks for
    // the buttons' state therefore reads the new pair and not half of the old one.
    void report(bool frameOn, bool buttonsOn)
    {
        frame = frameOn;
        buttons = buttonsOn;
        Q_EMIT frameChanged(frameOn, tapeCaption);
        Q_EMIT buttonsEnabledChanged(buttonsOn);
    }
    bool frame = false;
    bool buttons = false;
};

TEST(ControllerButtonsTest, ActionsAreTakenExactlyWhenTheirButtonsAre)
{
    support::qtApplication();
    QTemporaryDir dir;
    // Four default stops are enough, since the test looks at enabled states and not at stop data.
    // The file's base name is the route number that setRoute("12", "1") asks for below, and the
    // file is closed first so that its bytes are on disk by then.
    std::vector<core::StopRecord> route(4);
    QFile fares(dir.filePath(QStringLiteral("12.hy3")));
    ASSERT_TRUE(fares.open(QIODevice::WriteOnly));
    fares.write(core::writeFareFile(route));
    fares.close();
    core::Options options;
    options.fareFolder = dir.path();
    support::RecordingMessenger messenger;
    ReportingTape fake;
    control_panel::frmCtl ctl(fake.services(options, messenger));
    // The client gets the same operator that the window's services carry, so one change of state
    // reaches both sides of the comparison.
    ControllerClient client(*fake.op, ControllerMapping::standard());

    // Each row pairs an action with a control by its object name. SetRoute has two rows, which
    // holds Command1(1) and Command1(0) to the same enabled state in every compared state.
    const struct {
        ControllerAction action;
        const char16_t *button;
    } actions[] = {
        {ControllerAction::Step, u"Command2(1)"},
        {ControllerAction::Back, u"Command2(0)"},
        {ControllerAction::SetRoute, u"Command1(1)"},
        {ControllerAction::SetRoute, u"Command1(0)"},
        {ControllerAction::Reset, u"Command1(1)"},
        {ControllerAction::AnnounceNext, u"cmdTapeNext"},
        {ControllerAction::AnnouncePrevious, u"cmdTapeBack"},
        {ControllerAction::AnnounceStop, u"cmdTapeStop"},
        {ControllerAction::LateNightOn, u"Check2"},
        {ControllerAction::LateNightOff, u"Check2"},
        {ControllerAction::LateNightToggle, u"Check2"},
        {ControllerAction::ClearOn, u"Check1"},
        {ControllerAction::ClearOff, u"Check1"},
        {ControllerAction::ClearToggle, u"Check1"},
        {ControllerAction::BacklightOff, u"Option4(0)"},
        {ControllerAction::BacklightOn1, u"Option4(1)"},
        {ControllerAction::BacklightOn2, u"Option4(2)"},
        {ControllerAction::ScrollSpeed, u"HScroll1(0)"},
        {ControllerAction::ScrollPause, u"HScroll1(1)"},
    };
    // A missing widget ends this lambda alone, so the states after it are still compared. The
    // trace puts the state's name into each failure message.
    const auto compare = [&](const char *state) {
        SCOPED_TRACE(state);
        for (const auto &a : actions) {
            const QString name = QString::fromUtf16(a.button);
            const auto *button = ctl.findChild<QWidget *>(name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            // リセット repeats the route set last: with none set there is nothing to repeat.
            const bool expected =
                button->isEnabled() && (a.action != ControllerAction::Reset || fake.op->routeSet());
            EXPECT_EQ(client.accepts(a.action), expected) << int(a.action) << " on " << name.toStdString();
        }
    };

    compare("at start");
    fake.report(true, true);
    compare("tape usable, no route");
    fake.op->setRoute(QStringLiteral("12"), QStringLiteral("1"));
    compare("route set");
    fake.op->setDisplayCleared(true);
    compare("display cleared");
    fake.op->setDisplayCleared(false);
    compare("display back");
    // From here each report turns off one flag of the pair, first the buttons and then the frame,
    // so a rule that looks at just one of them shows up as a mismatch.
    fake.report(true, false);
    compare("tape buttons off");
    fake.report(false, true);
    compare("tape frame off");
}

} // namespace
} // namespace remote
