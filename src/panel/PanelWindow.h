#pragma once

#include "core/route/RoutePorts.h"

#include <QString>

#include <cstdint>

class QWindow;

namespace panel {

// The fare display panel as the control panel drives it. Form1 implements it; tests fake it.
class PanelWindow : public core::FareDisplay {
public:
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The panel's window, which owns the control panel's (so it stays off the task bar); may be null.
    virtual QWindow *ownerWindow() = 0;
    virtual void ResetAllDegit() = 0;      // ResetDegit(False) on Degit(1) … Degit(40)
    virtual void stopClock() = 0;          // Timer1 stopped, TimeDegit(0) and TimeDegit(1) empty
    virtual bool clockVisible() const = 0; // TimeDegit(0) visible
    virtual void startClock() = 0;
    virtual void Option4_Click(std::int16_t Index) = 0;
    // ChimeiCtl's Speed and ScrollStartWait.
    virtual void setScroll(std::int16_t speed, std::int32_t startWait) = 0;
};

} // namespace panel
