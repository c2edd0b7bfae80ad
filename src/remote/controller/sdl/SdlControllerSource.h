#pragma once

#include "remote/controller/ControllerModule.h"

#include <QSocketNotifier>
#include <QTimer>

#include <SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace remote {

// The controllers through SDL, on the thread that made it. SDL reads a controller's kernel event
// device when asked to update; the source holds a reading copy of that device of its own and asks
// SDL only when it has something to read, so an idle desk is never woken.
class SdlControllerSource : public ControllerSource {
public:
    SdlControllerSource();
    ~SdlControllerSource() override;

    bool usable() const override { return m_usable; }
    QString errorString() const override { return m_error; }
    void setPressHandler(std::function<void(const Device &, const ControllerInput &)> handler) override;
    void setDeviceHandler(std::function<void(const Device &, bool plugged)> handler) override;
    void rescan() override;

    // Brings in what the controllers sent since the last time.
    void update();

private:
    struct Opened {
        Device device;
        SDL_Joystick *joystick = nullptr;
        SDL_GameController *pad = nullptr;
        int fd = -1;
        std::unique_ptr<QSocketNotifier> readable;
        std::map<int, int> axisSide; // axis index → the end it is pushed to (−1, 0, 1)
        std::map<int, int> hatBits;
    };

    void lookAgain();
    void take(const SDL_Event &event);
    void openNew();
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void watch(Opened &opened);
    void axisMoved(Opened &opened, ControllerInput::Kind kind, int axis, int value);
    void hatMoved(Opened &opened, int hat, int bits);
    void press(const Opened &opened, const ControllerInput &input);
    void armPolling();

    bool m_usable = false;
    QString m_error;
    std::map<SDL_JoystickID, Opened> m_opened;
    std::set<SDL_JoystickID> m_refused; // could not be opened, already said
    std::function<void(const Device &, const ControllerInput &)> m_onPress;
    std::function<void(const Device &, bool)> m_onDevice;
    std::deque<std::pair<Device, ControllerInput>> m_pressed;
    QTimer m_poll;
    QTimer m_followUp;
    int m_followUps = 0;
};

} // namespace remote
