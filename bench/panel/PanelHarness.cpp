// The fare display panel driven by the real route operation, for the figures the runner collects:
//   k27_bench_panel step N [C]      N forward data steps over a 301-stop route, each timed from the
//                                   step to the repainted fields, and full repaints of the panel;
//                                   with C, every stop name is C characters long
//   k27_bench_panel scroll S MS SPD a 20-cell name scrolling on a shown board, one pass per MS ms
//                                   at Speed SPD, for S seconds: CPU time and pass regularity
//   k27_bench_panel idle S          the panel shown and nothing happening, for S seconds
// Every run prints "key value" lines, times in microseconds, memory in KiB.
#include "controls/ChimeiCtl_A.h"
#include "controls/M_Degit.h"
#include "core/messages/Messenger.h"
#include "core/route/FareFile.h"
#include "core/route/FareSlots.h"
#include "core/route/RouteOperation.h"
#include "core/time/SystemClock.h"
#include "panel/Form1.h"
#include "support/BenchRoute.h"
#include "support/BenchSupport.h"
#include "support/SilentCompanionLibrary.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A message box here means the route did not load: the figures would be of the wrong thing.
class FailingMessenger : public core::Messenger {
public:
    core::Answer show(const core::Message &message) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(message.text));
        std::exit(2);
    }
};

class Silence : public core::SoundPlayer, public core::TapeLoader {
public:
    void PlaySnd(const QString &, const QString &, bool, int) override {}
    void CloseAllSnd() override {}
    void LoadTape(const QString &, const QString &) override {}
};

// Counts paint events of the watched widgets.
class PaintCounter : public QObject {
public:
    long paints = 0;
    std::vector<double> at; // seconds, when `keepTimes`
    bool keepTimes = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (keepTimes)
                at.push_back(bench::nowSeconds());
        }
        return false;
    }
};

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void print(const char *key, double value)
{
    std::printf("%s %.3f\n", key, value);
}

struct Panel {
    core::Options options;
    support::SilentCompanionLibrary library;
    FailingMessenger messenger;
    panel::Form1 form{options, library, messenger};

    Panel()
    {
        form.startUp({});
        spin(200); // first paint and the window system settle
    }
};

int runStep(int steps, int nameLength)
{
    Panel p;
    print("rss_idle_kib", double(bench::statusKiB("VmHWM")));

    QTemporaryDir dir;
    std::vector<core::StopRecord> route = bench::benchRoute(301);
    if (nameLength > 0) {
        // Single-byte letters, so that the longest name the fare file holds (65 535 bytes) can be asked for.
        for (std::size_t s = 0; s < route.size(); ++s) {
            QString name(nameLength, u'A');
            for (int i = 0; i < nameLength; ++i)
                name[i] = QChar(u'A' + char16_t((i + int(s)) % 26));
            route[s].Name = name;
        }
    }
    QFile file(dir.filePath(QStringLiteral("12.hy3")));
    if (!file.open(QIODevice::WriteOnly) || file.write(core::writeFareFile(route)) < 0)
        return 3;
    file.close();
    p.options.fareFolder = dir.path();

    Silence silence;
    core::SystemClock clock;
    core::RouteOperation op(p.options, {p.form, silence, silence, p.messenger, clock});
    op.setRoute(QStringLiteral("12"), QStringLiteral("1")); // the lamp test's three seconds included
    QCoreApplication::sendPostedEvents();
    print("rss_route_kib", double(bench::statusKiB("VmHWM")));

    PaintCounter fields, labels;
    for (int n = 1; n <= core::kFareSlots; ++n) {
        p.form.Degit(n)->installEventFilter(&fields);
        p.form.lblSeiriNum(n)->installEventFilter(&labels);
    }

    std::vector<double> times;
    times.reserve(size_t(steps));
    const double wall0 = bench::nowSeconds();
    while (int(times.size()) < steps) {
        if (op.state().StopIndex + 1 >= op.state().StopCount) {
            // Back to the first stop, untimed: only forward steps are measured.
            while (op.state().StopIndex > 0)
                op.step(core::Direction::Back);
            QCoreApplication::sendPostedEvents();
            continue;
        }
        const long before = fields.paints;
        const double t0 = bench::nowSeconds();
        op.step(core::Direction::Forward);
        QCoreApplication::sendPostedEvents(); // any repaint the step's own yield left pending
        const double t1 = bench::nowSeconds();
        if (fields.paints - before != 40) {
            std::fprintf(stderr, "step repainted %ld fields, not 40\n", fields.paints - before);
            return 4;
        }
        times.push_back((t1 - t0) * 1e6);
    }
    const double wall = bench::nowSeconds() - wall0;
    print("steps", double(times.size()));
    print("step_median_us", percentile(times, 0.5));
    print("step_p99_us", percentile(times, 0.99));
    print("step_max_us", percentile(times, 1.0));
    print("step_wall_s", wall);
    print("rss_steps_kib", double(bench::statusKiB("VmHWM")));

    // The floor: one full repaint of the panel, face, fields and labels, flushed.
    const long labelPaints = labels.paints;
    std::vector<double> full;
    for (int i = 0; i < 1000; ++i) {
        const double t0 = bench::nowSeconds();
        p.form.repaint();
        const double t1 = bench::nowSeconds();
        full.push_back((t1 - t0) * 1e6);
    }
    print("full_repaint_median_us", percentile(full, 0.5));
    print("full_repaint_p99_us", percentile(full, 0.99));
    print("full_repaint_labels_per_repaint", double(labels.paints - labelPaints) / 1000.0);
    return 0;
}

int runIdle(double seconds)
{
    Panel p;
    const double c0 = bench::cpuSeconds(), w0 = bench::nowSeconds();
    spin(int(seconds * 1000));
    print("idle_cpu_fraction", (bench::cpuSeconds() - c0) / (bench::nowSeconds() - w0));
    print("rss_kib", double(bench::statusKiB("VmHWM")));
    return 0;
}

int runScroll(double seconds, int intervalMs, int speed)
{
    Panel p;
    // The panel's own board is hidden in this model and rests; a shown one is what costs.
    controls::ChimeiCtl_A board;
    board.setPassInterval(intervalMs);
    board.setSpeed(std::int16_t(speed));
    board.show();
    spin(200);
    board.SetChimei(QStringLiteral("市立総合運動公園前国際センター駅北口バス")); // twenty cells
    while (board.isPausing())
        spin(10);

    PaintCounter paints;
    paints.keepTimes = true;
    board.installEventFilter(&paints);
    const double c0 = bench::cpuSeconds(), w0 = bench::nowSeconds();
    spin(int(seconds * 1000));
    const double wall = bench::nowSeconds() - w0;
    print("scroll_cpu_fraction", (bench::cpuSeconds() - c0) / wall);
    print("scroll_wall_s", wall);
    print("scroll_paints", double(paints.paints));
    // At one pixel per pass every pass repaints: a gap of two intervals is a skipped pass.
    double maxGap = 0;
    long late = 0;
    for (size_t i = 1; i < paints.at.size(); ++i) {
        const double gap = (paints.at[i] - paints.at[i - 1]) * 1000;
        maxGap = std::max(maxGap, gap);
        if (gap >= 1.5 * intervalMs + 1)
            ++late;
    }
    print("scroll_passes_expected", wall * 1000 / intervalMs);
    print("scroll_max_gap_ms", maxGap);
    print("scroll_late_passes", double(late));
    print("scroll_still_running", board.isScrolling() && !board.isPausing() ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"step")
        return runStep(args.value(2, QStringLiteral("10000")).toInt(), args.value(3).toInt());
    if (mode == u"idle")
        return runIdle(args.value(2, QStringLiteral("5")).toDouble());
    if (mode == u"scroll")
        return runScroll(args.value(2, QStringLiteral("5")).toDouble(),
                         args.value(3, QStringLiteral("16")).toInt(),
                         args.value(4, QStringLiteral("200")).toInt());
    std::fprintf(stderr, "usage: k27_bench_panel step N [CHARS] | idle S | scroll S MS SPEED\n");
    return 1;
}
