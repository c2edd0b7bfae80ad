#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

// The wait that stands in for a blocking call: a local event loop in which painting and timers
// go on while user input waits until it is over, bounded so that nothing can hang the program.
namespace audio {

class LocalWait {
public:
    // Wake the wait whenever `signal` of `sender` fires; `done` is checked then.
    template <typename Sender, typename Signal> void wakeOn(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_loop, [this] { check(); });
    }

    // Checks `done` now: for a wait that is told of its event by a call rather than a signal.
    void wake() { check(); }

    // True when `done` held before the timeout.
    template <typename Done> bool until(Done done, int timeoutMs)
    {
        if (done())
            return true;
        m_done = [done] { return done(); };
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        return done();
    }

private:
    void check()
    {
        if (m_done && m_done())
            m_loop.quit();
    }

    QEventLoop m_loop;
    std::function<bool()> m_done;
};

} // namespace audio
