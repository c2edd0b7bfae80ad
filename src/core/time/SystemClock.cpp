/*
 * Reads the system time and waits by running a local event loop until a timer quits it.
 */
#include "core/time/SystemClock.h"

#include "core/time/InputHold.h"

#include <QEventLoop>
#include <QTimer>

namespace core {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::wait(int ms)
{
    // Declared before the loop so that actions passed to InputHold::run meanwhile are queued until
    // the wait is over.
    const InputHold hold;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SystemClock::yieldToPaint()
{
    wait(0);
}

} // namespace core
