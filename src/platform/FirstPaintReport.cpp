/*
 * An event filter strikes each given window off a pending list at its first paint, and the emptied
 * list triggers the write to the descriptor.
 */
#include "platform/FirstPaintReport.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace platform {

FirstPaintReport::FirstPaintReport(const std::vector<QWidget *> &windows)
{
    bool ok = false;
    m_fd = qEnvironmentVariableIntValue("K27_BENCH_READY_FD", &ok);
    if (!ok)
        return;
    for (QWidget *w : windows) {
        m_pending.push_back(w);
        w->installEventFilter(this);
    }
}

bool FirstPaintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        std::erase(m_pending, watched);
        watched->removeEventFilter(this);
        // The filter runs before the widget handles the paint, so the write waits for the event
        // loop.
        if (m_pending.empty())
            QTimer::singleShot(0, this, [fd = m_fd] { [[maybe_unused]] auto n = ::write(fd, "ready\n", 6); });
    }
    return false;
}

} // namespace platform
