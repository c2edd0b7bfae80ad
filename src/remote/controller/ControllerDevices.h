#pragma once

#include "remote/controller/ControllerModule.h"

#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

// The controllers plugged in, started only once there is one. Until then K27 only watches the
// system's input device folder (inotify: no wake-ups while nothing changes); the first controller
// seen there, at start-up or later, loads the controller module and hands it the devices.
namespace remote {

class ControllerDevices {
public:
    using Opener = std::function<std::unique_ptr<ControllerSource>()>;
    using PressHandler = std::function<void(const ControllerSource::Device &, const ControllerInput &)>;
    using DeviceHandler = std::function<void(const ControllerSource::Device &, bool plugged)>;

    // `open` starts the source (in K27: openControllerModule), which then tells its presses and
    // its controllers' comings and goings. The folders are the system's own unless a test names
    // others.
    ControllerDevices(Opener open, PressHandler onPress, DeviceHandler onDevice,
                      const QString &deviceFolder = QStringLiteral("/dev/input"),
                      const QString &classFolder = QStringLiteral("/sys/class/input"));
    ~ControllerDevices();
    ControllerDevices(const ControllerDevices &) = delete;
    ControllerDevices &operator=(const ControllerDevices &) = delete;

    // Null until a controller has been seen.
    ControllerSource *source() const { return m_source.get(); }

    // Whether a joystick, pad or button box is among the input devices: the kernel gave it a
    // joystick node (jsN), or its buttons include a joystick's or a pad's.
    static bool controllerPresent(const QString &deviceFolder, const QString &classFolder);

private:
    void folderChanged();
    void start();

    Opener m_open;
    QString m_deviceFolder;
    QString m_classFolder;
    PressHandler m_onPress;
    DeviceHandler m_onDevice;
    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_changes;
    bool m_tried = false;
    std::unique_ptr<ControllerSource> m_source;
};

// Loads the module k27_controllers from the executable's own folder and starts its source. Null,
// with a warning on the standard error, when it cannot be loaded or SDL cannot start.
std::unique_ptr<ControllerSource> openControllerModule();

} // namespace remote
