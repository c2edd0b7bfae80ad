/*
 * Strikes each window off a pending list at its first paint event and, when none is left, reports
 * through a descriptor, a callback or both.
 */
#include "platform/FirstPaintReport.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace platform {

FirstPaintReport::FirstPaintReport(const std::vector<QWidget *> &windows, std::function<void()> painted)
    : m_painted(std::move(painted))
{
    bool ok = false;
    m_fd = qEnvironmentVariableIntValue("K27_BENCH_READY_FD", &ok);
    if (!ok)
        m_fd = -1;
    if (m_fd < 0 && !m_painted)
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
        // The filter sees the event before the window has painted; the zero timer delays the
        // report until control returns to the event loop.
        if (m_pending.empty())
            QTimer::singleShot(0, this, [this] {
                if (m_fd >= 0) [[maybe_unused]]
                    auto n = ::write(m_fd, "ready\n", 6);
                if (m_painted)
                    m_painted();
            });
    }
    // The event must pass on, or the window would not paint.
    return false;
}

} // namespace platform
