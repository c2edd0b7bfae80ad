// What the lines the tape will speak next cost in memory once made and decoded ahead:
//   k27_bench_speech_memory TAPE.csv
// starts the sound engine, has Open JTalk make the tape's first lines ahead (as many as are kept),
// waits until they are made and decoded, and prints in KiB the resident memory with the engine up and
// nothing prepared (the floor) and then with the lines prepared, and the lines' length in seconds.
#include "audio/MediaModuleLoader.h"
#include "audio/OpenJTalkSynth.h"
#include "audio/media/QtMediaModule.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long rssKiB()
{
    return bench::statusKiB("VmRSS");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile tape(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!tape.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: k27_bench_speech_memory TAPE.csv (UTF-8)\n");
        return 2;
    }
    QStringList lines;
    for (const QByteArray &row : tape.readAll().split('\n'))
        if (const QString text = QString::fromUtf8(row).section(u',', 0, 0).trimmed(); !text.isEmpty())
            lines << text;
    lines = lines.mid(0, audio::OpenJTalkSynth::kPreparedLines);
    const audio::OpenJTalkInstall install = audio::findOpenJTalk();
    if (!install.usable()) {
        std::fprintf(stderr, "k27_bench_speech_memory: Open JTalk is not installed\n");
        return 1;
    }
    audio::QtMediaModule module;
    audio::setMediaModule(&module);
    audio::OpenJTalkSynth synth(install);
    // The engine up and the player made, as after the first line spoken.
    synth.speak(QStringLiteral("あ"));
    spin(1500);
    synth.stop();
    spin(500);
    const long floor = rssKiB();
    synth.prepare(lines);
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 120000) {
        bool all = true;
        for (const QString &line : lines)
            all = all && synth.isPrepared(line);
        if (all)
            break;
        spin(50);
    }
    spin(2000); // decoded ahead once made
    std::printf("lines %lld\nrss_floor_kib %ld\nrss_prepared_kib %ld\nrss_growth_kib %ld\n",
                qlonglong(lines.size()), floor, rssKiB(), rssKiB() - floor);
    return 0;
}
