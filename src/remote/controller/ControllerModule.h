#pragma once

#include "remote/controller/ControllerInput.h"

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// What K27 needs of SDL's joystick and game-controller API. The code that uses it is the module
// k27_controllers, loaded only once a controller is plugged in: SDL and the libraries it brings are
// not loaded at start-up for a desk that has none.
namespace remote {

// The controllers plugged in, found and followed as they come and go. Everything runs on the
// thread that made it; it wakes only when a controller sends something (or, for a controller it
// cannot wait on, sixty times a second while that one is plugged in).
class ControllerSource {
public:
    struct Device {
        QString name;
        bool pad = false; // SDL knows it as a game pad: it speaks in the standard pad's words
    };

    virtual ~ControllerSource() = default;
    // False when SDL's joystick support could not start; errorString() says why.
    virtual bool usable() const = 0;
    virtual QString errorString() const = 0;
    // Told of each press: a button going down, an axis pushed past half way, a hat turned.
    virtual void setPressHandler(std::function<void(const Device &, const ControllerInput &)> handler) = 0;
    // Told when a controller arrives (true) or goes (false).
    virtual void setDeviceHandler(std::function<void(const Device &, bool plugged)> handler) = 0;
    // The system's device folder changed: looks for controllers now and a few times over the
    // next seconds, while the system is still setting the new device up.
    virtual void rescan() = 0;
};

class ControllerModule {
public:
    virtual ~ControllerModule() = default;
    // Starts SDL's joystick support for as long as the source lives.
    virtual std::unique_ptr<ControllerSource> createSource() = 0;
};

} // namespace remote

// A module built against another shape of this interface is refused, not called.
#define K27_CONTROLLER_MODULE_IID "org.k27.ControllerModule/1"
Q_DECLARE_INTERFACE(remote::ControllerModule, K27_CONTROLLER_MODULE_IID)
