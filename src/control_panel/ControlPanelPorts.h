#pragma once

#include "core/route/RoutePorts.h"

#include <QString>

#include <cstdint>

class QWindow;

// What the control panel needs of the panel window. main.cpp passes the real one (Form1Panel);
// tests pass a recording fake. The sounds and the tape it reaches through the core's ports.
namespace control_panel {

// The fare display panel Form1 as the control panel drives it.
class PanelWindow : public core::FareDisplay {
public:
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The panel's window, which owns the control panel's (so it stays off the task bar); may be null.
    virtual QWindow *ownerWindow() = 0;
    virtual void clearDisplay() = 0;       // ResetDegit(False) on Degit(1) … Degit(40)
    virtual void stopClock() = 0;          // Timer1 stopped, TimeDegit(0) and TimeDegit(1) empty
    virtual bool clockVisible() const = 0; // TimeDegit(0) visible
    virtual void startClock() = 0;
    virtual void Option4_Click(std::int16_t index) = 0;
    // ChimeiCtl's Speed and ScrollStartWait.
    virtual void setScroll(std::int16_t speed, std::int32_t startWait) = 0;
};

} // namespace control_panel
