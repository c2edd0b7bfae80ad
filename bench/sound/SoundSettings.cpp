// Writes a settings file for the sound benchmarks: the first-run options with the sounds chosen on
// the command line, through core's own writer, so K27 reads it as one it saved itself.
//
//   k27_bench_sound_settings OUT.in4 [--step FILE] [--tape FILE] [--route FILE] [--wait-step]
//                            [--tape-async]
#include "core/options/Options.h"
#include "core/settings/SettingsFile.h"
#include "core/units/Twips.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(u'-')) {
        std::fputs("usage: k27_bench_sound_settings OUT.in4 [--step FILE] [--tape FILE] [--route FILE] "
                   "[--wait-step] [--tape-async]\n",
                   stderr);
        return 2;
    }
    const QString out = args.takeFirst();
    core::Options options;
    options.stepSoundRule = core::StepSoundRule::Always; // always txtSelectSound(7)
    options.tapeSoundRule = core::TapeSoundRule::Always; // always txtSelectSound(3) before "送り"
    while (!args.isEmpty()) {
        const QString key = args.takeFirst();
        if (key == u"--wait-step") {
            options.stepSoundTiming = core::SoundTiming::WaitForEnd;
        } else if (key == u"--tape-async") {
            options.tapeSoundTiming = core::SoundTiming::WhilePlaying;
        } else if (!args.isEmpty() && key == u"--step") {
            options.stepSound = args.takeFirst();
        } else if (!args.isEmpty() && key == u"--tape") {
            options.tapeSound = args.takeFirst();
        } else if (!args.isEmpty() && key == u"--route") {
            options.routeSettingSound = args.takeFirst();
        } else {
            std::fprintf(stderr, "k27_bench_sound_settings: unknown argument %s\n", qPrintable(key));
            return 2;
        }
    }
    core::SettingsFile file;
    file.options = core::optionInfoOf(options);
    file.custColors = options.custColors;
    // As a first start places them on a 1024 x 600 screen: the panel at the top left, the control
    // panel (its preview closed) at the bottom right.
    file.form = {0, 0};
    file.ctrl.Left = core::toTwips(1024 - 370);
    file.ctrl.Top = core::toTwips(600 - 210);
    if (const auto error = core::saveSettingsFile(out, file)) {
        std::fprintf(stderr, "k27_bench_sound_settings: cannot write %s: %s\n", qPrintable(out),
                     qPrintable(error->description));
        return 1;
    }
    return 0;
}
