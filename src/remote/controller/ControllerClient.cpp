#include "remote/controller/ControllerClient.h"
#include "core/files/ProgramFolder.h"
#include "core/operator/Operator.h"
#include "core/time/InputHold.h"

#include <QApplication>

namespace remote {

namespace {

const char *programName()
{
    static const QByteArray name = core::files::programLocation().baseName.toLocal8Bit();
    return name.constData();
}

} // namespace

ControllerClient::ControllerClient(core::Operator &op, ControllerMapping mapping)
    : m_op(op), m_mapping(std::move(mapping))
{
}

void ControllerClient::press(const ControllerSource::Device &device, const ControllerInput &input)
{
    const std::optional<ControllerCommand> command = m_mapping.find(input);
    if (!command) {
        // Tells the user writing a mapping which name each button has.
        qWarning("%s: controller \"%s\": %s is not mapped", programName(), qPrintable(device.name),
                 qPrintable(input.name()));
        return;
    }
    // Asked when it runs, as a click held through a wait finds its window and its button then: a
    // modal dialog drops it, a disabled button ignores it.
    core::InputHold::run([this, command = *command] {
        if (!QApplication::activeModalWidget() && accepts(command.action))
            perform(command);
    });
}

void ControllerClient::plugged(const ControllerSource::Device &device, bool plugged)
{
    if (plugged)
        qWarning("%s: controller \"%s\" plugged in, mapped as %s", programName(), qPrintable(device.name),
                 device.pad ? "a game pad ([gamepad])" : "a joystick ([joystick])");
    else
        qWarning("%s: controller \"%s\" unplugged", programName(), qPrintable(device.name));
}

bool ControllerClient::accepts(ControllerAction action) const
{
    using core::OperatorControl;
    const auto offered = [this](OperatorControl control) { return !m_op.unoffered(control); };
    switch (action) {
    case ControllerAction::Step:
    case ControllerAction::Back:
        return offered(OperatorControl::Step);
    case ControllerAction::Reset:
        // Sets again the route the core holds: there is one once a route was set.
        return m_op.routeSet() && offered(OperatorControl::RouteEntry);
    case ControllerAction::SetRoute:
        return offered(OperatorControl::RouteEntry);
    case ControllerAction::AnnounceNext:
    case ControllerAction::AnnouncePrevious:
    case ControllerAction::AnnounceStop:
        return offered(OperatorControl::Tape);
    case ControllerAction::LateNightOn:
    case ControllerAction::LateNightOff:
    case ControllerAction::LateNightToggle:
    case ControllerAction::ScrollSpeed:
    case ControllerAction::ScrollPause:
        return offered(OperatorControl::Frame6);
    case ControllerAction::ClearOn:
    case ControllerAction::ClearOff:
    case ControllerAction::ClearToggle:
        return offered(OperatorControl::Clear);
    case ControllerAction::BacklightOff:
    case ControllerAction::BacklightOn1:
    case ControllerAction::BacklightOn2:
        return offered(OperatorControl::Backlight);
    }
    return false;
}

void ControllerClient::perform(const ControllerCommand &command)
{
    using core::Direction;
    switch (command.action) {
    case ControllerAction::Step:
        return m_op.step(Direction::Forward);
    case ControllerAction::Back:
        return m_op.step(Direction::Back);
    case ControllerAction::Reset:
        // The route setting the core holds, again: the entry is the control panel's own.
        m_op.setRoute(m_op.route().RouteText, QString::number(m_op.route().Section));
        return;
    case ControllerAction::SetRoute:
        m_op.setRoute(command.route, command.section);
        return;
    case ControllerAction::AnnounceNext:
        return m_op.announce(Direction::Forward);
    case ControllerAction::AnnouncePrevious:
        return m_op.announce(Direction::Back);
    case ControllerAction::AnnounceStop:
        return m_op.stopAnnouncement();
    case ControllerAction::LateNightOn:
        return m_op.setLateNight(true);
    case ControllerAction::LateNightOff:
        return m_op.setLateNight(false);
    case ControllerAction::LateNightToggle:
        return m_op.setLateNight(!m_op.lateNight());
    case ControllerAction::ClearOn:
        return m_op.setDisplayCleared(true);
    case ControllerAction::ClearOff:
        return m_op.setDisplayCleared(false);
    case ControllerAction::ClearToggle:
        return m_op.setDisplayCleared(!m_op.displayCleared());
    case ControllerAction::BacklightOff:
        return m_op.setBacklight(core::Backlight::Off);
    case ControllerAction::BacklightOn1:
        return m_op.setBacklight(core::Backlight::On1);
    case ControllerAction::BacklightOn2:
        return m_op.setBacklight(core::Backlight::On2);
    case ControllerAction::ScrollSpeed:
        return m_op.setScroll(std::int16_t(command.value), m_op.scrollPause());
    case ControllerAction::ScrollPause:
        return m_op.setScroll(m_op.scrollSpeed(), command.value);
    }
}

} // namespace remote
