// SDL's virtual joysticks stand in for a pad and a button box: SDL reads them as it reads a real
// controller, so the source's whole path from a press to its handler runs with no hardware.
#include "remote/controller/sdl/SdlControllerSource.h"

#include "remote/controller/ControllerDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace remote {
namespace {

using Kind = ControllerInput::Kind;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "k27-test";
    static char *argv[] = {name, nullptr};
    static auto *app = new QCoreApplication(argc, argv);
    return *app;
}

// A controller as SDL's virtual joystick driver makes it.
class VirtualController {
public:
    VirtualController(SDL_JoystickType type, const char *name, int buttons, int axes, int hats)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = Uint16(type);
        desc.name = name;
        desc.nbuttons = Uint16(buttons);
        desc.naxes = Uint16(axes);
        desc.nhats = Uint16(hats);
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        m_joystick = SDL_JoystickOpen(index);
        m_id = SDL_JoystickInstanceID(m_joystick);
    }
    ~VirtualController() { unplug(); }

    void button(int button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down); }
    void tap(int button)
    {
        this->button(button, true);
        SDL_JoystickUpdate();
        this->button(button, false);
    }
    void axis(int axis, int value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, Sint16(value)); }
    void hat(int hat, int bits) { SDL_JoystickSetVirtualHat(m_joystick, hat, Uint8(bits)); }
    void unplug()
    {
        if (!m_joystick)
            return;
        SDL_JoystickClose(std::exchange(m_joystick, nullptr));
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == m_id)
                SDL_JoystickDetachVirtual(index);
        }
    }

private:
    SDL_Joystick *m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
};

struct Press {
    QString device;
    ControllerInput input;
    bool operator==(const Press &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Press &press)
{
    return out << press.device.toStdString() << ": " << press.input.name().toStdString();
}

class SdlControllerSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(m_source.usable()) << m_source.errorString().toStdString();
        m_source.setPressHandler(
            [this](const ControllerSource::Device &device, const ControllerInput &input) {
                m_presses.push_back({device.name, input});
                check();
            });
        m_source.setDeviceHandler([this](const ControllerSource::Device &device, bool plugged) {
            m_devices.push_back((plugged ? QStringLiteral("+") : QStringLiteral("-")) + device.name +
                                (device.pad ? QStringLiteral(" (pad)") : QString()));
            check();
        });
    }

    // Runs the event loop until `done` holds; the deadline only guards against a hang.
    void waitUntil(std::function<bool()> done)
    {
        if (done())
            return;
        QEventLoop loop;
        m_done = [&] {
            if (done())
                loop.quit();
        };
        QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
        loop.exec();
        m_done = nullptr;
    }
    void waitForPresses(std::size_t count)
    {
        waitUntil([&] { return m_presses.size() >= count; });
    }
    void check()
    {
        if (m_done)
            m_done();
    }

    SdlControllerSource m_source;
    std::vector<Press> m_presses;
    QStringList m_devices;
    std::function<void()> m_done;
};

TEST_F(SdlControllerSourceTest, PadSpeaksInThePadsButtonsAndAxes)
{
    VirtualController pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Test pad", 15, 6, 0);
    pad.axis(4, -32768); // the left trigger let go
    m_source.rescan();   // as the device folder's watch does when a controller comes
    waitUntil([&] { return !m_devices.isEmpty(); });
    EXPECT_EQ(m_devices, QStringList{QStringLiteral("+Test pad (pad)")});

    pad.tap(0);  // a
    pad.tap(10); // rightshoulder
    pad.axis(0, -30000);
    waitForPresses(3);
    // Half back is not let go; past a quarter it is, and the next push presses again.
    pad.axis(0, -12000);
    SDL_JoystickUpdate();
    pad.axis(0, -30000);
    SDL_JoystickUpdate();
    pad.axis(0, 0);
    SDL_JoystickUpdate();
    pad.axis(0, 32767);
    pad.axis(4, 32767);
    waitForPresses(5);
    const QString name = QStringLiteral("Test pad");
    EXPECT_EQ(m_presses, (std::vector<Press>{{name, {Kind::PadButton, 0, ControllerInput::None}},
                                             {name, {Kind::PadButton, 10, ControllerInput::None}},
                                             {name, {Kind::PadAxis, 0, ControllerInput::Negative}},
                                             {name, {Kind::PadAxis, 0, ControllerInput::Positive}},
                                             {name, {Kind::PadAxis, 4, ControllerInput::Positive}}}));
}

TEST_F(SdlControllerSourceTest, ButtonBoxSpeaksInNumberedButtonsAxesAndHats)
{
    VirtualController box(SDL_JOYSTICK_TYPE_ARCADE_PAD, "Button box", 8, 3, 1);
    // A pedal resting at one end when it is plugged in is no press.
    box.axis(2, -32768);
    SDL_JoystickUpdate();
    m_source.rescan();
    waitUntil([&] { return !m_devices.isEmpty(); });
    EXPECT_EQ(m_devices, QStringList{QStringLiteral("+Button box")});

    box.tap(7);
    box.button(3, true); // held down: one press, not one per update
    SDL_JoystickUpdate();
    SDL_JoystickUpdate();
    box.axis(1, 32767);
    box.hat(0, SDL_HAT_UP);
    SDL_JoystickUpdate();
    box.hat(0, SDL_HAT_RIGHTUP);
    waitForPresses(5);
    const QString name = QStringLiteral("Button box");
    EXPECT_EQ(m_presses, (std::vector<Press>{{name, {Kind::Button, 7, ControllerInput::None}},
                                             {name, {Kind::Button, 3, ControllerInput::None}},
                                             {name, {Kind::Axis, 1, ControllerInput::Positive}},
                                             {name, {Kind::Hat, 0, ControllerInput::Up}},
                                             {name, {Kind::Hat, 0, ControllerInput::Right}}}));
}

TEST(SdlControllerSourceStartTest, ControllersAlreadyPluggedInAreFoundAtTheStart)
{
    application();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        VirtualController box(SDL_JOYSTICK_TYPE_ARCADE_PAD, "Early box", 2, 0, 0);
        SdlControllerSource source;
        QStringList devices;
        source.setDeviceHandler(
            [&](const ControllerSource::Device &device, bool) { devices << device.name; });
        EXPECT_EQ(devices, QStringList{QStringLiteral("Early box")});
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(SdlControllerSourceStartTest, TheSoundDevicesOpeningsLeaveNothingInSdlsQueue)
{
    application();
    SdlControllerSource source;
    ASSERT_TRUE(source.usable());
    // As the sound engine opens its device at a sound and lets it go when idle.
    for (int opening = 0; opening < 5; ++opening) {
        ASSERT_EQ(SDL_AudioInit("dummy"), 0) << SDL_GetError();
        SDL_AudioQuit();
    }
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// The whole way in K27: the device folder's watch starts SDL at the first controller that comes
// and has it look again whenever the folder changes. Plugging in is a controller for SDL and a
// node in the folder.
TEST(ControllerHotPlugTest, ControllersPluggedInAndOutWhileRunningAreFollowed)
{
    application();
    QTemporaryDir devices, classes;
    const auto node = [&](const char *name) { return devices.filePath(QString::fromLatin1(name)); };
    QStringList seen;
    std::vector<Press> presses;
    QEventLoop loop;
    const auto waitUntil = [&](std::function<bool()> done) {
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(5);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    ControllerDevices watch([] { return std::make_unique<SdlControllerSource>(); },
                            [&](const ControllerSource::Device &device, const ControllerInput &input) {
                                presses.push_back({device.name, input});
                            },
                            [&](const ControllerSource::Device &device, bool plugged) {
                                seen << (plugged ? QStringLiteral("+") : QStringLiteral("-")) + device.name;
                            },
                            devices.path(), classes.path());
    ASSERT_EQ(watch.source(), nullptr);
    // SDL is started here only to make the virtual controller; the watch starts its own.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        VirtualController box(SDL_JOYSTICK_TYPE_ARCADE_PAD, "First box", 4, 0, 0);
        QFile(node("js0")).open(QIODevice::WriteOnly);
        waitUntil([&] { return seen.size() == 1; });
        box.tap(1);
        waitUntil([&] { return presses.size() == 1; });
    }
    QFile::remove(node("js0"));
    waitUntil([&] { return seen.size() == 2; });
    VirtualController again(SDL_JOYSTICK_TYPE_ARCADE_PAD, "Second box", 4, 0, 0);
    QFile(node("js1")).open(QIODevice::WriteOnly);
    waitUntil([&] { return seen.size() == 3; });
    again.tap(2);
    waitUntil([&] { return presses.size() == 2; });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("+First box"), QStringLiteral("-First box"),
                                 QStringLiteral("+Second box")}));
    EXPECT_EQ(presses,
              (std::vector<Press>{{QStringLiteral("First box"), {Kind::Button, 1, ControllerInput::None}},
                                  {QStringLiteral("Second box"), {Kind::Button, 2, ControllerInput::None}}}));
    again.unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace
} // namespace remote
