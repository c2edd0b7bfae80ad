#include "core/time/InputHold.h"

#include <QCoreApplication>
#include <QTimer>

namespace core {

namespace {

struct State {
    int holds = 0;
    bool flushPosted = false;
    std::deque<std::function<void()>> waiting;
};

State &state()
{
    static State s;
    return s;
}

// Runs what waited, one action at a time, as long as no new hold has begun (an action may wait).
void flush()
{
    State &s = state();
    s.flushPosted = false;
    while (s.holds == 0 && !s.waiting.empty()) {
        std::function<void()> action = std::move(s.waiting.front());
        s.waiting.pop_front();
        action();
    }
}

} // namespace

InputHold::InputHold()
{
    ++state().holds;
}

InputHold::~InputHold()
{
    release();
}

void InputHold::release()
{
    State &s = state();
    if (--s.holds > 0 || s.waiting.empty() || s.flushPosted)
        return;
    // After the waiting call has returned, as held mouse clicks are handled then.
    s.flushPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), flush);
}

bool InputHold::held()
{
    return state().holds > 0;
}

void InputHold::run(std::function<void()> action)
{
    State &s = state();
    if (s.holds == 0 && s.waiting.empty()) {
        action();
        return;
    }
    s.waiting.push_back(std::move(action));
    if (s.holds == 0 && !s.flushPosted) {
        s.flushPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), flush);
    }
}

int InputHold::waiting()
{
    return int(state().waiting.size());
}

} // namespace core
