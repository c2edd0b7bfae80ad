#pragma once

#include "core/route/RoutePorts.h"

#include <QString>

class QWindow;

namespace panel {

// The fare display panel as the control panel drives it. Form1 implements it; tests fake it.
class PanelWindow : public core::FareDisplay {
public:
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The panel's window, which owns the control panel's (so it stays off the task bar); may be null.
    virtual QWindow *ownerWindow() = 0;
};

} // namespace panel
