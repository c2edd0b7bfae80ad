#include "remote/controller/sdl/SdlControllerSource.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>

namespace remote {

namespace {

// An axis counts as pushed past half way, and as let go again once back under a quarter, so that a
// stick resting near the threshold does not press twice.
constexpr int kPushed = 16384;
constexpr int kLetGo = 8192;
// A controller that cannot be waited on is read this often while it is plugged in.
constexpr int kPollMs = 16;
// After the device folder changes, the system takes a moment to give the new device its
// permissions and its description: looked for again after these pauses.
constexpr std::array<int, 3> kFollowUpMs = {250, 750, 2000};

int sideOf(int value, int side)
{
    if (value >= kPushed)
        return 1;
    if (value <= -kPushed)
        return -1;
    return std::abs(value) < kLetGo ? 0 : side;
}

} // namespace

SdlControllerSource::SdlControllerSource()
{
    // SDL must leave the program's signals alone. Presses count whichever window has the focus:
    // a button box drives K27 while another program is in front. HIDAPI's own drivers read
    // controllers that report many times a second even when untouched; the kernel's drivers give
    // the same buttons through event devices that stay quiet while nothing is pressed.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    m_usable = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_usable) {
        m_error = QString::fromUtf8(SDL_GetError());
        return;
    }
    // The joysticks bring up SDL's event queue, which the sound engine never reads: without this,
    // each opening of its device would leave its device events there for the rest of the run.
    for (const Uint32 type : {SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED})
        SDL_EventState(type, SDL_IGNORE);
    m_poll.setInterval(kPollMs);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { update(); });
    m_followUp.setSingleShot(true);
    QObject::connect(&m_followUp, &QTimer::timeout, [this] {
        lookAgain();
        if (++m_followUps < int(kFollowUpMs.size()))
            m_followUp.start(kFollowUpMs[m_followUps]);
    });
}

SdlControllerSource::~SdlControllerSource()
{
    if (!m_usable)
        return;
    m_onDevice = nullptr;
    m_onPress = nullptr;
    while (!m_opened.empty())
        close(m_opened.begin()->first);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllerSource::setPressHandler(
    std::function<void(const Device &, const ControllerInput &)> handler)
{
    m_onPress = std::move(handler);
}

void SdlControllerSource::setDeviceHandler(std::function<void(const Device &, bool plugged)> handler)
{
    m_onDevice = std::move(handler);
    // The controllers that were there before anyone asked.
    lookAgain();
}

void SdlControllerSource::rescan()
{
    lookAgain();
    m_followUps = 0;
    m_followUp.start(kFollowUpMs[0]);
}

void SdlControllerSource::update()
{
    if (!m_usable)
        return;
    // Our copy first: what arrives after this is read again next time rather than lost.
    for (auto &[id, opened] : m_opened) {
        if (opened.fd < 0)
            continue;
        std::array<char, 1024> drain;
        ssize_t got;
        while ((got = ::read(opened.fd, drain.data(), drain.size())) > 0) {
        }
        // A device that is gone stays readable: stop waiting on it until SDL sees it leave.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            opened.readable->setEnabled(false);
    }
    SDL_JoystickUpdate();
    // Only the joysticks' and controllers' events: the rest of SDL's queue is not ours.
    std::array<SDL_Event, 64> events;
    bool added = false;
    int count;
    while ((count = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT, SDL_JOYAXISMOTION,
                                   SDL_CONTROLLERSENSORUPDATE)) > 0) {
        for (const SDL_Event &event : std::span(events.data(), count)) {
            if (event.type == SDL_JOYDEVICEADDED)
                added = true;
            else if (event.type == SDL_JOYDEVICEREMOVED)
                close(event.jdevice.which);
            else
                take(event);
        }
    }
    if (added)
        openNew();
    // A press may run an action that waits or asks in a dialog, and controllers are read again
    // meanwhile: the presses are told in the order they came, each at once, from one queue.
    while (!m_pressed.empty()) {
        const auto [device, input] = m_pressed.front();
        m_pressed.pop_front();
        if (m_onPress)
            m_onPress(device, input);
    }
}

void SdlControllerSource::take(const SDL_Event &event)
{
    const auto found = m_opened.find(event.jdevice.which);
    if (found == m_opened.end())
        return;
    Opened &opened = found->second;
    using Kind = ControllerInput::Kind;
    if (opened.pad) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN)
            press(opened, {Kind::PadButton, event.cbutton.button, ControllerInput::None});
        else if (event.type == SDL_CONTROLLERAXISMOTION)
            axisMoved(opened, Kind::PadAxis, event.caxis.axis, event.caxis.value);
        return;
    }
    if (event.type == SDL_JOYBUTTONDOWN)
        press(opened, {Kind::Button, event.jbutton.button, ControllerInput::None});
    else if (event.type == SDL_JOYAXISMOTION)
        axisMoved(opened, Kind::Axis, event.jaxis.axis, event.jaxis.value);
    else if (event.type == SDL_JOYHATMOTION)
        hatMoved(opened, event.jhat.hat, event.jhat.value);
}

void SdlControllerSource::lookAgain()
{
    update();
    // A controller SDL already listed may have become readable only now (its permissions).
    openNew();
}

void SdlControllerSource::openNew()
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!m_opened.contains(SDL_JoystickGetDeviceInstanceID(index)))
            open(index);
    }
    armPolling();
}

void SdlControllerSource::open(int deviceIndex)
{
    Opened opened;
    if (SDL_IsGameController(deviceIndex)) {
        opened.pad = SDL_GameControllerOpen(deviceIndex);
        opened.joystick = opened.pad ? SDL_GameControllerGetJoystick(opened.pad) : nullptr;
    } else {
        opened.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!opened.joystick) {
        // Said once: it is tried again whenever the device folder changes (its permissions come late).
        if (m_refused.insert(SDL_JoystickGetDeviceInstanceID(deviceIndex)).second) {
            const char *name = SDL_JoystickNameForIndex(deviceIndex);
            qWarning("%s: controller \"%s\" cannot be opened: %s",
                     qPrintable(QCoreApplication::applicationName()), name ? name : "?", SDL_GetError());
        }
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(opened.joystick);
    const char *name = opened.pad ? SDL_GameControllerName(opened.pad) : SDL_JoystickName(opened.joystick);
    opened.device = {QString::fromUtf8(name ? name : "?"), opened.pad != nullptr};
    // Where an axis rests when it is opened is no press: a pedal or a trigger may rest at one end.
    if (opened.pad) {
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
            opened.axisSide[axis] =
                sideOf(SDL_GameControllerGetAxis(opened.pad, SDL_GameControllerAxis(axis)), 0);
    } else {
        for (int axis = 0; axis < SDL_JoystickNumAxes(opened.joystick); ++axis)
            opened.axisSide[axis] = sideOf(SDL_JoystickGetAxis(opened.joystick, axis), 0);
        for (int hat = 0; hat < SDL_JoystickNumHats(opened.joystick); ++hat)
            opened.hatBits[hat] = SDL_JoystickGetHat(opened.joystick, hat);
    }
    Opened &placed = m_opened[id] = std::move(opened);
    watch(placed);
    if (m_onDevice)
        m_onDevice(placed.device, true);
}

void SdlControllerSource::watch(Opened &opened)
{
    const char *path = SDL_JoystickPath(opened.joystick);
    if (!path)
        return;
    opened.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened.fd < 0)
        return;
    opened.readable = std::make_unique<QSocketNotifier>(opened.fd, QSocketNotifier::Read);
    QObject::connect(opened.readable.get(), &QSocketNotifier::activated, [this] { update(); });
}

void SdlControllerSource::close(SDL_JoystickID id)
{
    const auto found = m_opened.find(id);
    if (found == m_opened.end())
        return;
    Opened opened = std::move(found->second);
    m_opened.erase(found);
    opened.readable.reset();
    if (opened.fd >= 0)
        ::close(opened.fd);
    if (opened.pad)
        SDL_GameControllerClose(opened.pad);
    else
        SDL_JoystickClose(opened.joystick);
    armPolling();
    if (m_onDevice)
        m_onDevice(opened.device, false);
}

void SdlControllerSource::armPolling()
{
    bool blind = false;
    for (const auto &[id, opened] : m_opened)
        blind = blind || opened.fd < 0;
    if (blind && !m_poll.isActive())
        m_poll.start();
    else if (!blind)
        m_poll.stop();
}

void SdlControllerSource::axisMoved(Opened &opened, ControllerInput::Kind kind, int axis, int value)
{
    int &side = opened.axisSide[axis];
    const int now = sideOf(value, side);
    if (now != 0 && now != side)
        press(opened, {kind, axis, now});
    side = now;
}

void SdlControllerSource::hatMoved(Opened &opened, int hat, int bits)
{
    int &before = opened.hatBits[hat];
    for (const int direction :
         {ControllerInput::Up, ControllerInput::Right, ControllerInput::Down, ControllerInput::Left}) {
        if ((bits & direction) && !(before & direction))
            press(opened, {ControllerInput::Kind::Hat, hat, direction});
    }
    before = bits;
}

void SdlControllerSource::press(const Opened &opened, const ControllerInput &input)
{
    m_pressed.emplace_back(opened.device, input);
}

} // namespace remote
