#pragma once

#include <QObject>

#include <vector>

class QWidget;

namespace platform {

// Benchmark-only: with K27_BENCH_READY_FD=n set, "ready" is written to descriptor n once all the
// given windows have painted for the first time (after that paint is flushed). Without the
// variable it does nothing.
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(const std::vector<QWidget *> &windows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_fd = -1;
    std::vector<QObject *> m_pending;
};

} // namespace platform
