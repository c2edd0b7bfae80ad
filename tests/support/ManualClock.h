#pragma once

#include "core/route/RoutePorts.h"
#include "core/time/InputHold.h"

#include <QDateTime>

#include <functional>
#include <utility>
#include <vector>

namespace support {

// A clock for tests about order, not time: a wait takes no time but holds the operator's input as a
// real wait does, and what the test asked to happen during a wait of at least so long happens inside
// it.
class ManualClock : public core::Clock {
public:
    QDateTime now() const override { return m_now; }
    void wait(int ms) override
    {
        const core::InputHold hold;
        m_now = m_now.addMSecs(ms);
        std::vector<std::function<void()>> due;
        for (auto it = m_during.begin(); it != m_during.end();) {
            if (it->first <= ms) {
                due.push_back(std::move(it->second));
                it = m_during.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto &action : due)
            action();
    }
    void yieldToPaint() override { wait(0); }

    // `action` happens inside the next wait of at least `ms`.
    void duringWait(int ms, std::function<void()> action) { m_during.emplace_back(ms, std::move(action)); }

private:
    QDateTime m_now{QDate(2026, 4, 1), QTime(8, 0)};
    std::vector<std::pair<int, std::function<void()>>> m_during;
};

} // namespace support
