// A long sound file as the step sound, pressed again and again as an operator steps through a route:
//   k27_bench_long_sound SECONDS PRESSES
// writes a WAV of SECONDS (44.1 kHz mono, 16 bits: an hour is 318 MB), then plays it PRESSES times on
// the step sound's channel, unwaited, a second apart, through the real sound channels and engine.
// Prints, times in milliseconds and memory in KiB: how long each press took to return, how long from
// the press to the engine's first sample of it, and the peak resident memory. The floor is the same
// run with a file of one second. Plays to the default sound server, or in silence without one.
#include "audio/SoundChannels.h"
#include "audio/media/EngineSoundBackend.h"
#include "core/time/SystemClock.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool writeTone(const QString &path, double seconds)
{
    constexpr int kRate = 44100;
    const quint32 frames = quint32(seconds * kRate);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray header;
    const auto u32 = [&header](quint32 v) {
        header.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4);
    };
    const auto u16 = [&header](quint16 v) {
        header.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2);
    };
    header += "RIFF";
    u32(36 + frames * 2);
    header += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    header += "data";
    u32(frames * 2);
    out.write(header);
    std::vector<qint16> block(kRate);
    for (quint32 at = 0; at < frames; at += kRate) {
        const quint32 n = std::min<quint32>(kRate, frames - at);
        for (quint32 i = 0; i < n; ++i)
            block[i] = qint16(8000 * std::sin(2 * M_PI * 440 * double(at + i) / kRate));
        if (out.write(reinterpret_cast<const char *>(block.data()), qint64(n) * 2) != qint64(n) * 2)
            return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3600;
    const int presses = argc > 2 ? std::atoi(argv[2]) : 10;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.wav"));
    if (!writeTone(file, seconds)) {
        std::fprintf(stderr, "k27_bench_long_sound: cannot write %s\n", qPrintable(file));
        return 1;
    }
    const long before = bench::statusKiB("VmHWM");
    audio::EngineSoundBackend backend(std::make_shared<audio::SoundEngine>());
    core::SystemClock clock;
    audio::SoundChannels channels(backend, QStringLiteral("K27"), clock);
    std::vector<double> returned, sounded;
    for (int i = 0; i < presses; ++i) {
        const std::uint64_t last = backend.lastPlay(QStringLiteral("K27S2"));
        QElapsedTimer press;
        press.start();
        channels.PlaySnd(file, QStringLiteral("S2"), false, 0);
        returned.push_back(double(press.nsecsElapsed()) / 1e6);
        while (backend.lastPlay(QStringLiteral("K27S2")) == last && press.elapsed() < 10000)
            clock.wait(1);
        sounded.push_back(double(press.nsecsElapsed()) / 1e6);
        clock.wait(1000);
    }
    std::printf("press_return_ms_median %.3f\npress_return_ms_max %.3f\n", median(returned),
                *std::max_element(returned.begin(), returned.end()));
    std::printf("press_to_play_ms_median %.3f\npress_to_play_ms_max %.3f\n", median(sounded),
                *std::max_element(sounded.begin(), sounded.end()));
    std::printf("rss_before_kib %ld\nrss_peak_kib %ld\n", before, bench::statusKiB("VmHWM"));
    return 0;
}
