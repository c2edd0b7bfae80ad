// A controller drives the operator interface as the control panel's buttons do: a virtual pad's
// presses through SDL, the mapping and the client step a real route; a press follows the state of
// the button it stands for, waits for the end of a wait, and is dropped behind a modal dialog.
#include "remote/controller/ControllerClient.h"
#include "remote/controller/sdl/SdlControllerSource.h"

#include "core/operator/Operator.h"
#include "core/route/FareFile.h"
#include "core/time/InputHold.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingRoutePorts.h"
#include "support/RecordingTape.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace remote {
namespace {

using Kind = ControllerInput::Kind;

class ControllerClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        std::vector<core::StopRecord> route(4);
        for (int s = 0; s < 4; ++s)
            route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
        QFile fares(dir.filePath(QStringLiteral("12.hy3")));
        ASSERT_TRUE(fares.open(QIODevice::WriteOnly));
        fares.write(core::writeFareFile(route));
        fares.close();
        options.fareFolder = dir.path();
    }

    void setRoute12()
    {
        op.setRoute(QStringLiteral("12"), QStringLiteral("1"));
        ports.log.clear();
    }
    void press(const char *padButton)
    {
        client.press(pad, *ControllerInput::parse(QString::fromUtf8(padButton), true));
    }
    void pressRaw(const char *input)
    {
        client.press(box, *ControllerInput::parse(QString::fromUtf8(input), false));
    }
    int stop() const { return op.route().StopIndex; }

    QTemporaryDir dir;
    core::Options options;
    support::RecordingRoutePorts ports;
    support::RecordingMessenger messenger;
    support::RecordingTape tape{ports.log};
    core::Operator op{options, {ports, ports, tape, messenger, ports}};
    ControllerClient client{op, ControllerMapping::read("[gamepad]\n"
                                                        "a = step\n"
                                                        "b = back\n"
                                                        "x = announce stop\n"
                                                        "rightshoulder = announce next\n"
                                                        "start = reset\n"
                                                        "y = clear toggle\n"
                                                        "back = late-night toggle\n"
                                                        "guide = backlight on2\n"
                                                        "leftshoulder = route 12 section 2\n"
                                                        "dpup = route 012\n"
                                                        "dpdown = scroll speed 200\n"
                                                        "dpright = scroll pause 1500\n")
                                    .mapping};
    const ControllerSource::Device pad{QStringLiteral("Test pad"), true};
    const ControllerSource::Device box{QStringLiteral("Button box"), false};
};

TEST_F(ControllerClientTest, VirtualPadStepsTheRouteThroughSdl)
{
    setRoute12();
    SdlControllerSource source;
    ASSERT_TRUE(source.usable()) << source.errorString().toStdString();
    QEventLoop loop;
    int presses = 0;
    source.setPressHandler([&](const ControllerSource::Device &device, const ControllerInput &input) {
        client.press(device, input);
        if (++presses == 3)
            loop.quit();
    });
    bool plugged = false;
    source.setDeviceHandler([&](const ControllerSource::Device &, bool) {
        plugged = true;
        loop.quit();
    });

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.name = "Test pad";
    desc.nbuttons = 15;
    desc.naxes = 6;
    SDL_Joystick *joystick = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
    source.rescan();
    ASSERT_TRUE(plugged);
    // A, A, B: two stops on and one back, each with the step sound of a click.
    for (const int button : {0, 0, 1}) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        SDL_JoystickUpdate();
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        SDL_JoystickUpdate();
    }
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(stop(), 1);
    EXPECT_EQ(ports.calls(QStringLiteral("SetChimei")),
              (QStringList{QStringLiteral("SetChimei 停留所2"), QStringLiteral("SetChimei 停留所3"),
                           QStringLiteral("SetChimei 停留所2")}));
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(0);
}

TEST_F(ControllerClientTest, PressesTakeTheStateOfTheButtonsTheyStandFor)
{
    // Before a route: no data step, no display clear, no reset; the backlight always.
    press("a");
    press("y");
    press("start");
    press("guide");
    EXPECT_EQ(stop(), 0);
    EXPECT_FALSE(op.displayCleared());
    EXPECT_TRUE(ports.calls(QStringLiteral("PlaySnd")).isEmpty());
    EXPECT_EQ(op.backlight(), core::Backlight::On2);

    setRoute12();
    press("a");
    press("back");
    EXPECT_EQ(stop(), 1);
    EXPECT_TRUE(op.lateNight());

    // Cleared: stepping, the tape (whose frame the clear disables), late night and reset are off; the
    // clear itself switches back.
    press("y");
    ASSERT_TRUE(op.displayCleared());
    tape.available = false;
    ports.log.clear();
    press("a");
    press("rightshoulder");
    press("back");
    press("start");
    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(u'\n').toStdString();
    EXPECT_TRUE(op.lateNight());
    press("y");
    EXPECT_FALSE(op.displayCleared());
    EXPECT_EQ(stop(), 1);
    tape.available = true;

    tape.stepFlags = {0, 0, 0};
    ports.log.clear();
    press("rightshoulder");
    press("x");
    EXPECT_EQ(ports.log, (QStringList{QStringLiteral("TapeNext 1"), QStringLiteral("StopTape")}));

    // Reset sets the route held again, from its section's first stop.
    press("start");
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(op.route().RouteText, QStringLiteral("12"));
    // Each scroll bar keeps the other's value.
    press("dpdown");
    press("dpright");
    EXPECT_EQ(op.scrollSpeed(), 200);
    EXPECT_EQ(op.scrollPause(), 1500);
    EXPECT_TRUE(ports.log.contains(QStringLiteral("setScroll 200 1500")));

    // This mapping names only the pad's section: a button box keeps the standard one.
    pressRaw("button 0");
    EXPECT_EQ(stop(), 1);
    pressRaw("button 9");
    EXPECT_EQ(stop(), 1);
}

TEST_F(ControllerClientTest, RouteButtonSetsItsRouteAsTheKeypadWouldExceptWhileCleared)
{
    press("leftshoulder");
    EXPECT_TRUE(op.routeSet());
    EXPECT_EQ(op.route().Section, 2);
    EXPECT_EQ(stop(), 1);
    press("y");
    ASSERT_TRUE(op.displayCleared());
    press("dpup");
    EXPECT_EQ(op.route().RouteText, QStringLiteral("12"));
    press("y");
    press("dpup");
    EXPECT_EQ(op.route().RouteText, QStringLiteral("012"));
    EXPECT_EQ(stop(), 0);
}

TEST_F(ControllerClientTest, PressDuringAWaitRunsAfterItAndBehindAModalDialogIsDropped)
{
    setRoute12();
    QEventLoop afterWait;
    {
        const core::InputHold wait;
        press("a");
        press("a");
        EXPECT_EQ(stop(), 0);
        // Told after the held presses, as everything released at the end of a wait.
        core::InputHold::run([&] { afterWait.quit(); });
    }
    afterWait.exec();
    EXPECT_EQ(stop(), 2);

    // Behind a modal dialog: pressed while it is open, and held through a wait that ends in one.
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        press("b");
        dialog.accept();
    });
    dialog.exec();
    {
        const core::InputHold wait;
        press("b");
    }
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    dialog.exec();
    EXPECT_EQ(stop(), 2);
    press("b");
    EXPECT_EQ(stop(), 1);
}

} // namespace
} // namespace remote
