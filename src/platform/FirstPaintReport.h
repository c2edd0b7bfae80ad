#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace platform {

// Once all the given windows have painted for the first time (after that paint is flushed),
// `painted` runs: work that can wait is kept out of the start-up. For the benchmarks, with
// K27_BENCH_READY_FD=n set, "ready" is written to descriptor n at the same moment.
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(const std::vector<QWidget *> &windows, std::function<void()> painted = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_fd = -1;
    std::function<void()> m_painted;
    std::vector<QObject *> m_pending;
};

} // namespace platform
