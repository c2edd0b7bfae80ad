// The toolkit's floor: the least a Qt Widgets program does to put one window on the screen.
// It reports its first paint the same way K27 does under K27_BENCH_READY_FD.
//   k27_bench_bare_window            an empty window
//   k27_bench_bare_window --text     the same window with one line of Japanese text, for reference:
//                                    what the toolkit's font system costs a program that shows text
#include "support/BenchSupport.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(526, 245);
    if (app.arguments().contains(QStringLiteral("--text")))
        (new QLabel(QStringLiteral("集中操作盤　運賃表示器　１２３"), &window))->move(10, 10);
    bench::ReadyReporter ready({&window});
    window.show();
    return app.exec();
}
