#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Helpers shared by the benchmark programs: the "windows painted" report the start-up runner
// waits for, and process figures. Qt only, so that the floor program links nothing of ours.
namespace bench {

// With K27_BENCH_READY_FD=n set, writes "ready\n" to descriptor n once every watched window has
// had its first paint. The write is queued, so it happens after that paint has been flushed.
class ReadyReporter : public QObject {
public:
    explicit ReadyReporter(std::vector<QWidget *> windows)
    {
        const QByteArray fd = qgetenv("K27_BENCH_READY_FD");
        bool ok = false;
        m_fd = fd.toInt(&ok);
        if (!ok)
            return;
        for (QWidget *w : windows) {
            m_pending.push_back(w);
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            std::erase(m_pending, watched);
            watched->removeEventFilter(this);
            if (m_pending.empty())
                QTimer::singleShot(0, this, [fd = m_fd] {
                    const char line[] = "ready\n";
                    [[maybe_unused]] ssize_t n = ::write(fd, line, sizeof line - 1);
                });
        }
        return false;
    }

private:
    int m_fd = -1;
    std::vector<QObject *> m_pending;
};

// Peak and current resident set of this process, in KiB ("VmHWM", "VmRSS" of /proc/self/status).
inline long statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// User + system CPU time of this process, in seconds.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace bench
