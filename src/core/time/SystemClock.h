#pragma once

#include "core/route/RoutePorts.h"

namespace core {

// The real clock. Waits run a local event loop that paints and fires timers while user input
// waits until the wait is over, as it would after a sleep.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void wait(int ms) override;
    void yieldToPaint() override;
};

} // namespace core
