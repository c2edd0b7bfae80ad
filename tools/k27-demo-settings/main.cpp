// Writes the settings file a first run of the demo starts with: the options of a first start, plus
// the demo's sounds and the ticket preview, so a new user sees and hears everything at once.
#include "core/options/Options.h"
#include "core/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kTwipsPerPixel = 15;

core::SettingsFile demoSettings(const QString &plugin)
{
    // The options dialog's first-run values, with the demo's sounds and preview.
    core::Options options;
    options.txtSelectSound[0] = QStringLiteral("chime.wav"); // route setting
    options.txtSelectSound[1] = QStringLiteral("click.wav"); // reset
    options.txtSelectSound[7] = QStringLiteral("step.mp3");  // every data step
    options.Option2Step = 0;
    options.txtSelectSound[3] = QStringLiteral("chime.wav"); // before each announcement
    options.Option2Tape = 0;
    options.chkUseSeiriPrev = true;
    options.txtSeiriPlgDir = plugin;

    core::SettingsFile file;
    file.options = core::optionInfoOf(options);
    file.custColors = options.custColors;

    // Both positions are always restored, so they are chosen to fit the smallest usual screen,
    // 1024 × 600: the panel at the top left, the control panel with its preview open (600 px wide
    // outside, 173 px inside plus a title bar) at the bottom right, as a first start places them.
    file.form = {0, 0};
    file.ctrl.Check4 = 1;
    file.ctrl.Left = (1024 - 600) * kTwipsPerPixel;
    file.ctrl.Top = (600 - 210) * kTwipsPerPixel;

    // Degit(40) carries Shift 1 in the panel's saved layout; every other digit has the defaults.
    file.degitFormats[core::kDegitFormatCount - 1].Shift = 1;
    return file;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: k27-demo-settings OUT.in4 PLUGIN.4SP\n"
                   "Writes the demo's first-run settings; PLUGIN is the preview's plug-in path as K27 "
                   "will see it.\n",
                   stderr);
        return 2;
    }
    if (const auto error = core::saveSettingsFile(args[0], demoSettings(args[1]))) {
        std::fprintf(stderr, "k27-demo-settings: cannot write %s: %s\n", qPrintable(args[0]),
                     qPrintable(error->description));
        return 1;
    }
    return 0;
}
