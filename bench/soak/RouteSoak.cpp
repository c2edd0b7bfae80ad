// Soak run: a route of 301 stops with long stop names is stepped forward to its end and back again,
// 100 000 steps in all, through the real panel window (visible stop-name board, scrolling), the real
// route operation and the real sound channels playing a step sound on every step, offscreen.
//
// It samples the resident set size and fails (exit 1) when the peak after the warm-up has grown by
// more than 5 %, or when any message box was raised. Built with -DK27_SANITIZE=ON it runs under
// LeakSanitizer, which reports any leak at exit; the RSS check is skipped there (the sanitizer's own
// quarantine dominates the figure).
//
//   k27_soak_route [--steps N] [--warmup N] [--sample N] [--pause-ms N] [--csv FILE]
//                  [--no-sound] [--hidden-board]
#include "audio/SoundChannels.h"
#include "audio/media/EngineSoundBackend.h"
#include "controls/ChimeiCtl_A.h"
#include "core/messages/Messenger.h"
#include "core/options/Options.h"
#include "core/route/FareFile.h"
#include "core/route/RouteOperation.h"
#include "core/time/SystemClock.h"
#include "panel/Form1.h"
#include "platform/QtCompanionLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// kB from /proc/self/status: VmRSS (now) or VmHWM (peak).
long procStatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Counts message boxes; the soak route never raises one.
class CountingMessenger : public core::Messenger {
public:
    core::Answer show(const core::Message &message) override
    {
        std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(message.text));
        ++count;
        return core::Answer::Ok;
    }
    int count = 0;
};

class NoTape : public core::TapeLoader {
public:
    void LoadTape(const QString &, const QString &) override {}
};

// 301 stops; every name is long enough to scroll (seven or more cells) and differs from its
// neighbours, so each step draws a new name.
QByteArray soakRoute()
{
    std::vector<core::StopRecord> stops(core::StopTable::kRows);
    for (int r = 0; r < int(stops.size()); ++r) {
        core::StopRecord &s = stops[size_t(r)];
        s.Name = QStringLiteral("朝凪市立総合病院前東口経由東山団地行き第%1停留所").arg(r + 1);
        s.Column[0] = std::int16_t(r + 1);
        for (int c = 1; c < int(s.Column.size()); ++c)
            s.Column[size_t(c)] = std::int16_t(160 + 10 * ((r + c) % 90));
    }
    return core::writeFareFile(stops);
}

struct Args {
    long steps = 100000;
    long warmup = 10000;
    long sample = 1000;
    // Between steps, as an operator's hand leaves time for: the sound engine's end-of-play events are
    // handled then.
    int pauseMs = 1;
    const char *csv = nullptr;
    bool sound = true; // --no-sound: to tell the sound channels' share from the panel's
    bool board = true; // --hidden-board: the board as this model has it
};

Args parse(int argc, char **argv)
{
    Args a;
    for (int i = 1; i < argc; ++i) {
        const char *k = argv[i];
        if (!std::strcmp(k, "--no-sound")) {
            a.sound = false;
            continue;
        }
        if (!std::strcmp(k, "--hidden-board")) {
            a.board = false;
            continue;
        }
        if (i + 1 >= argc)
            break;
        const char *v = argv[++i];
        if (!std::strcmp(k, "--steps"))
            a.steps = std::atol(v);
        else if (!std::strcmp(k, "--warmup"))
            a.warmup = std::atol(v);
        else if (!std::strcmp(k, "--sample"))
            a.sample = std::max(1L, std::atol(v));
        else if (!std::strcmp(k, "--pause-ms"))
            a.pauseMs = std::atoi(v);
        else if (!std::strcmp(k, "--csv"))
            a.csv = v;
    }
    a.warmup = std::min(a.warmup, a.steps);
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    const Args args = parse(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QFile fare(dir.filePath(QStringLiteral("12.hy3")));
    if (!fare.open(QIODevice::WriteOnly) || fare.write(soakRoute()) < 0)
        return std::fprintf(stderr, "cannot write the route\n"), 2;
    fare.close();

    core::Options options;
    options.fareFolder = dir.path();
    options.stepSoundRule = core::StepSoundRule::Always;       // the same step sound on every step
    options.stepSoundTiming = core::SoundTiming::WhilePlaying; // played while the fares change
    options.stepSound = args.sound ? QStringLiteral(K27_SOURCE_DIR "/data/demo/step.mp3") : QString();
    if (args.sound && !QFile::exists(options.stepSound))
        return std::fprintf(stderr, "no step sound at %s\n", qPrintable(options.stepSound)), 2;

    platform::QtCompanionLibrary library;
    CountingMessenger messenger;
    panel::Form1 form(options, library, messenger);
    form.show();
    // This model hides its stop-name board; the soak shows it so the names really scroll.
    controls::ChimeiCtl_A &board = *form.ChimeiCtl();
    board.setVisible(args.board);
    board.setScrollStartWait(0);
    board.setSpeed(400);

    core::SystemClock clock;
    audio::EngineSoundBackend backend(std::make_shared<audio::SoundEngine>());
    audio::SoundChannels sounds(backend, QStringLiteral("K27"), clock);
    NoTape tape;
    core::RouteOperation route(options, {form, sounds, tape, messenger, clock});

    route.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    if (route.state().StopCount != core::StopTable::kRows || messenger.count)
        return std::fprintf(stderr, "the route did not load\n"), 2;

    FILE *csv = args.csv ? std::fopen(args.csv, "w") : nullptr;
    if (csv)
        std::fprintf(csv, "step,rss_kb,peak_kb,scrolling\n");
    QElapsedTimer timer;
    timer.start();
    long peakAtWarmup = 0, rssAtWarmup = 0, scrolled = 0;
    qint64 slowestStepMs = 0, slowStep = 0;
    core::Direction direction = core::Direction::Forward;
    for (long step = 1; step <= args.steps; ++step) {
        const qint64 stepStart = timer.elapsed();
        const int before = route.state().StopIndex;
        route.step(direction);
        if (route.state().StopIndex == before) { // an end of the route: turn round
            direction =
                direction == core::Direction::Forward ? core::Direction::Back : core::Direction::Forward;
            route.step(direction);
        }
        scrolled += board.isScrolling();
        if (timer.elapsed() - stepStart > slowestStepMs) {
            slowestStepMs = timer.elapsed() - stepStart;
            slowStep = step;
        }
        clock.wait(args.pauseMs);
        if (step == args.warmup) {
            peakAtWarmup = procStatusKb("VmHWM");
            rssAtWarmup = procStatusKb("VmRSS");
        }
        if (step % args.sample == 0) {
            const long rss = procStatusKb("VmRSS"), peak = procStatusKb("VmHWM");
            if (csv) {
                std::fprintf(csv, "%ld,%ld,%ld,%d\n", step, rss, peak, int(board.isScrolling()));
                std::fflush(csv);
            }
            if (step % (args.sample * 10) == 0)
                std::printf("step %6ld  stop %3d  rss %7ld kB  peak %7ld kB  %5.0f steps/s\n", step,
                            route.state().StopIndex + 1, rss, peak,
                            step * 1000.0 / double(timer.elapsed() + 1));
            std::fflush(stdout);
        }
    }
    const long peakAtEnd = procStatusKb("VmHWM"), rssAtEnd = procStatusKb("VmRSS");
    if (csv)
        std::fclose(csv);
    sounds.CloseAllSnd();

    const double growth =
        peakAtWarmup > 0 ? 100.0 * double(peakAtEnd - peakAtWarmup) / double(peakAtWarmup) : 0;
    std::printf("steps %ld in %.1f s (%.0f steps/s), board scrolling after %ld of them\n", args.steps,
                double(timer.elapsed()) / 1000.0, args.steps * 1000.0 / double(timer.elapsed() + 1),
                scrolled);
    std::printf("rss after warm-up (%ld steps) %ld kB, at end %ld kB; peak after warm-up %ld kB, at end %ld "
                "kB (%+.2f %%)\n",
                args.warmup, rssAtWarmup, rssAtEnd, peakAtWarmup, peakAtEnd, growth);
    std::printf("slowest step: %lld ms (step %lld)\n", slowestStepMs, slowStep);
    std::printf("message boxes: %d\n", messenger.count);
    if (messenger.count)
        return 1;
    if (kSanitized) {
        std::printf("sanitized build: RSS not judged; LeakSanitizer reports at exit\n");
        return 0;
    }
    if (growth > 5.0) {
        std::printf("FAIL: peak RSS grew by more than 5 %% after the warm-up\n");
        return 1;
    }
    std::printf("OK: peak RSS within 5 %% after the warm-up\n");
    return 0;
}
