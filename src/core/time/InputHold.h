#pragma once

#include <deque>
#include <functional>

// What stands in for a blocked thread. A wait (a sleep, a waited sound) runs a local event loop that
// keeps painting; Qt holds the mouse and the keys back until it is over, and an InputHold does the
// same for every other way an operator's action can arrive (an assistive tool's press, a timer): the
// action runs after the wait, in the order it came, never inside it.
namespace core {

class InputHold {
public:
    // Held from construction to destruction; holds nest.
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    static bool held();
    // Runs `action` now, or, while a hold lasts, once the last hold has ended.
    static void run(std::function<void()> action);
    // Actions waiting for the holds to end (for tests).
    static int waiting();

private:
    static void release();
};

} // namespace core
