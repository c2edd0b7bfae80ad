/*
 * Carries out the operator's actions on the route operation, the tape player and the fare display,
 * and reports each outcome by a signal. Two flags decide what is offered: m_routeSet, which the
 * first successful route setting turns on for good, and m_displayCleared. steppingEnabled() joins
 * both, so the methods that change either flag also report it.
 */
#include "core/operator/Operator.h"

namespace core {

Operator::Operator(const Options &options, OperatorPorts ports, QObject *parent)
    : QObject(parent), m_ports(ports), m_route(options, RoutePorts{.display = ports.display,
                                                                   .sound = ports.sound,
                                                                   .tape = ports.tape,
                                                                   .messenger = ports.messenger,
                                                                   .clock = ports.clock})
{
    // The lamp test shows for three seconds inside the route setting: watchers see it then.
    m_route.setLampTestReport([this] { Q_EMIT displayChanged(); });
}

QString Operator::stopName() const
{
    const RouteState &r = route();
    // StopIndex counts from 0 and the stops' table rows from 1, so index 0 reads row 1.
    if (r.StopCount <= 0 || r.StopIndex >= r.StopCount)
        return {};
    return table().row(r.StopIndex + 1).Name;
}

bool Operator::setRoute(const QString &routeText, const QString &sectionText)
{
    const bool set = m_route.setRoute(routeText, sectionText);
    // Only the first success changes what is offered. A later refusal leaves m_routeSet on.
    if (set && !m_routeSet) {
        m_routeSet = true;
        Q_EMIT steppingEnabledChanged(steppingEnabled());
    }
    // Emitted after a refusal too, so clients read the state again either way.
    Q_EMIT displayChanged();
    return set;
}

void Operator::step(Direction direction)
{
    if (m_route.step(direction))
        Q_EMIT displayChanged();
}

std::optional<Unoffered> Operator::unoffered(OperatorControl control) const
{
    switch (control) {
    case OperatorControl::Step:
        // A missing route is reported before a cleared display; with a route set, Step shares the
        // check of the next two cases.
        if (!m_routeSet)
            return Unoffered::NoRoute;
        [[fallthrough]];
    case OperatorControl::RouteEntry:
    case OperatorControl::Frame6:
        if (m_displayCleared)
            return Unoffered::DisplayCleared;
        return std::nullopt;
    case OperatorControl::Tape:
        if (!tape().frameEnabled() || !tape().buttonsEnabled())
            return Unoffered::NoTape;
        return std::nullopt;
    case OperatorControl::Clear:
        if (!m_routeSet)
            return Unoffered::NoRoute;
        return std::nullopt;
    case OperatorControl::Backlight:
        break;
    }
    return std::nullopt;
}

bool Operator::canStep(Direction direction) const
{
    if (!steppingEnabled())
        return false;
    const RouteState &r = route();
    // With 5 stops, forward is possible up to index 3, because 4 + 1 < 5 is false.
    return direction == Direction::Back ? r.StopIndex > 0 : r.StopIndex + 1 < r.StopCount;
}

void Operator::announce(Direction direction)
{
    TapePlayer &tape = m_ports.tape;
    if (direction == Direction::Forward)
        tape.TapeNext();
    else
        tape.TapeBack();
    // The line reached steps the fare data along, also when the move stopped at the end.
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        m_route.step(direction);
    Q_EMIT displayChanged();
}

void Operator::stopAnnouncement()
{
    m_ports.tape.StopTape();
}

void Operator::setLateNight(bool on)
{
    if (on == m_route.lateNight())
        return;
    // No redisplay: the doubled fares show from the next one on.
    m_route.setLateNight(on);
    Q_EMIT lateNightChanged(on);
}

void Operator::setDisplayCleared(bool cleared)
{
    if (cleared == m_displayCleared)
        return;
    // Stored before the signals go out, because steppingEnabled() reads it.
    m_displayCleared = cleared;
    FareDisplay &panel = m_ports.display;
    if (cleared) {
        m_route.clearDisplay();
        panel.stopClock();
        m_ports.tape.setFrameEnabled(false);
    }
    Q_EMIT displayClearedChanged(cleared);
    // Before a route is set, stepping is off whichever way the display is switched, so there is
    // nothing to report.
    if (m_routeSet)
        Q_EMIT steppingEnabledChanged(steppingEnabled());
    // Undoes the clearing: the clock runs again only if it is visible, the tape frame returns only
    // with a tape available, and the current stop's row is displayed anew.
    if (!cleared) {
        if (panel.clockVisible())
            panel.startClock();
        m_ports.tape.setFrameEnabled(m_ports.tape.TapeAvailable());
        m_route.DispData(route().StopIndex + 1);
    }
    Q_EMIT displayChanged();
}

void Operator::setBacklight(Backlight mode)
{
    m_backlight = mode;
    m_ports.display.Option4_Click(std::int16_t(mode));
    Q_EMIT backlightChanged(mode);
}

void Operator::setScroll(std::int16_t speed, std::int32_t pause)
{
    m_scrollSpeed = speed;
    m_scrollPause = pause;
    m_ports.display.setScroll(speed, pause);
    Q_EMIT scrollChanged(speed, pause);
}

} // namespace core
