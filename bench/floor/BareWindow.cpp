// The toolkit's floor: the least a Qt Widgets program does to put one window on the screen.
// It reports its first paint the same way K27 does under K27_BENCH_READY_FD.
#include "support/BenchSupport.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(526, 245);
    bench::ReadyReporter ready({&window});
    window.show();
    return app.exec();
}
