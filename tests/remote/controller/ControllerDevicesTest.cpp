/*
 * Checks how a controller is told from other input devices and when a controller source is first
 * created. Both tests lay out a device folder and a sysfs-like class folder in temporary
 * directories and pass their paths in place of the system's own. The first test asks the static
 * check about one key list at a time. The second keeps a ControllerDevices object alive while node
 * files come and go in an event loop, and reads two counters: sources created by the factory and
 * rescans asked of the source.
 */
#include "remote/controller/ControllerDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace remote {
namespace {

// Makes the missing parent folders first, because QFile creates a file but not its directories. A
// failed open returns from this helper and not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The keys of an input device as the kernel lists them in sysfs (64-bit words, highest first),
// taken from real devices.
const struct {
    const char *device;
    // The last word holds key codes 0 to 63. The pad's list has five words, so its first covers
    // codes 256 to 319, and 7cdb in the top sixteen bits gives codes from 304 up, where the kernel
    // numbers game pad buttons. The mouse's 1f0000 in the same word gives 272 to 276, which are
    // mouse buttons, so the place of the bits decides and not the length of the list.
    const char *keys;
    bool controller;
} kInputDevices[] = {
    {"pad (A, B, X, Y, shoulders, Select, Start, Mode, sticks)", "7cdb000000000000 0 0 0 0\n", true},
    {"flight stick (trigger and eleven buttons)", "fff00000000 0 0 0 0\n", true},
    {"button box of trigger-happy buttons", "ff 0 0 0 0 0 0 0 0 0 0 0\n", true},
    {"keyboard", "120013000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe\n", false},
    {"mouse", "1f0000 0 0 0 0\n", false},
    {"touchpad (finger, touch, left button)", "420 10000 0 0 0 0\n", false},
    {"power button", "100000 0 0 0\n", false},
    {"no keys", "0\n", false},
};

TEST(ControllerDevicesTest, ControllersAreToldFromOtherInputDevicesByTheirButtons)
{
    for (const auto &input : kInputDevices) {
        SCOPED_TRACE(input.device);
        // Fresh folders for each row keep one row's key list from answering for the next.
        QTemporaryDir devices, classes;
        // A device without controller buttons stands beside the one under test, so a positive
        // answer has to come from input7 and one unsuitable neighbour must not settle the matter.
        writeFile(classes.filePath(QStringLiteral("input0/capabilities/key")), "120013000000007 0 0 0\n");
        writeFile(classes.filePath(QStringLiteral("input7/capabilities/key")), input.keys);
        EXPECT_EQ(ControllerDevices::controllerPresent(devices.path(), classes.path()), input.controller);
    }
    // The kernel's joystick node alone says it, where sysfs cannot be read.
    QTemporaryDir devices, classes;
    writeFile(devices.filePath(QStringLiteral("event3")), {});
    EXPECT_FALSE(ControllerDevices::controllerPresent(devices.path(), classes.path()));
    writeFile(devices.filePath(QStringLiteral("js0")), {});
    EXPECT_TRUE(ControllerDevices::controllerPresent(devices.path(), classes.path()));
}

// The count lives outside the object, since the source is handed over as a unique_ptr and the test
// still has to read the number. The referenced int must outlive the source.
class CountingSource : public ControllerSource {
public:
    explicit CountingSource(int &rescans) : m_rescans(rescans) {}
    bool usable() const override { return true; }
    QString errorString() const override { return {}; }
    void setPressHandler(std::function<void(const Device &, const ControllerInput &)>) override {}
    void setDeviceHandler(std::function<void(const Device &, bool)>) override {}
    void rescan() override { ++m_rescans; }

private:
    int &m_rescans;
};

TEST(ControllerDevicesTest, TheModuleStartsWithTheFirstControllerPluggedInAndHearsOfEveryLaterChange)
{
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself.
    static int argc = 1;
    static char name[] = "k27-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    QTemporaryDir devices, classes;
    int opened = 0, rescans = 0;
    QEventLoop loop;
    // Polls the counter every 10 ms, taking it by reference to see changes made while the loop
    // runs. The 30 second limit ends the wait without failing, so callers check the result
    // themselves.
    const auto waitFor = [&](const int &count, int value) {
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (count >= value)
                loop.quit();
        });
        check.start(10);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    ControllerDevices watch(
        [&]() -> std::unique_ptr<ControllerSource> {
            ++opened;
            return std::make_unique<CountingSource>(rescans);
        },
        {}, {}, devices.path(), classes.path());
    EXPECT_EQ(watch.source(), nullptr);

    // A keyboard plugged in loads nothing.
    writeFile(classes.filePath(QStringLiteral("input4/capabilities/key")), kInputDevices[3].keys);
    // The key list is written before the node appears, so a look set off by the node already finds
    // the keys.
    writeFile(devices.filePath(QStringLiteral("event4")), {});
    // There is no event to wait for when nothing should happen, so the loop simply runs for 200
    // ms.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(opened, 0);

    writeFile(classes.filePath(QStringLiteral("input5/capabilities/key")), kInputDevices[0].keys);
    writeFile(devices.filePath(QStringLiteral("event5")), {});
    waitFor(opened, 1);
    ASSERT_NE(watch.source(), nullptr);
    EXPECT_EQ(rescans, 1); // its first look

    const int before = rescans;
    QFile::remove(devices.filePath(QStringLiteral("event5")));
    // One removal may be noticed more than once, so the check asks for more rescans than before
    // and not for an exact number. The count of opened sources stays at 1 because the existing
    // source is kept.
    waitFor(rescans, before + 1);
    EXPECT_GT(rescans, before);
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace remote
