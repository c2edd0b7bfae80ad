// Writes the settings file a first run of the demo starts with: the options of a first start, plus
// the demo's sounds and the ticket preview, so a new user sees and hears everything at once.
#include "core/options/Options.h"
#include "core/settings/SettingsFile.h"
#include "core/units/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include <memory>

#include <cstdio>

namespace {

// The smallest usual screen, for a file made without a display (at build time).
const QRect kSmallScreen(0, 0, 1024, 600);

core::SettingsFile demoSettings(const QString &plugin, const QRect &screen)
{
    // The options dialog's first-run values, with the demo's sounds and preview.
    core::Options options;
    options.routeSettingSound = QStringLiteral("chime.wav"); // route setting
    options.keySound = QStringLiteral("click.wav");          // reset
    options.stepSound = QStringLiteral("step.mp3");          // every data step
    options.stepSoundRule = core::StepSoundRule::Always;
    options.tapeSound = QStringLiteral("chime.wav"); // before each announcement
    options.tapeSoundRule = core::TapeSoundRule::Always;
    options.ticketPreviewUsed = true;
    options.ticketPluginPath = plugin;

    core::SettingsFile file;
    file.options = core::optionInfoOf(options);
    file.custColors = options.custColors;

    // Both positions are always restored, so they are chosen for the screen: the panel at its top
    // left, the control panel with its preview open (600 px wide outside, 173 px inside plus a
    // title bar) at its bottom right, as a first start places them.
    file.form = {core::toTwips(screen.left()), core::toTwips(screen.top())};
    file.ctrl.Check4 = 1;
    file.ctrl.Left = core::toTwips(screen.right() + 1 - 600);
    file.ctrl.Top = core::toTwips(screen.bottom() + 1 - 210);

    // Degit(40) carries Shift 1 in the panel's saved layout; every other digit has the defaults.
    file.degitFormats[core::kFareSlots - 1].Shift = 1;
    return file;
}

} // namespace

// The available area of the primary screen, or the small screen when there is no display.
QRect screenArea(int &argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return kSmallScreen;
    const auto app = std::make_unique<QGuiApplication>(argc, argv);
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : kSmallScreen;
}

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool fitScreen = args.removeAll(QStringLiteral("--fit-screen")) > 0;
    if (args.size() != 2) {
        std::fputs("usage: k27-demo-settings [--fit-screen] OUT.in4 PLUGIN.4SP\n"
                   "Writes the demo's first-run settings; PLUGIN is the preview's plug-in path as K27 "
                   "will see it. With --fit-screen the windows are placed for the primary screen (when "
                   "there is a display), otherwise for a 1024 x 600 screen.\n",
                   stderr);
        return 2;
    }
    const QRect screen = fitScreen ? screenArea(argc, argv) : kSmallScreen;
    if (const auto error = core::saveSettingsFile(args[0], demoSettings(args[1], screen))) {
        std::fprintf(stderr, "k27-demo-settings: cannot write %s: %s\n", qPrintable(args[0]),
                     qPrintable(error->description));
        return 1;
    }
    return 0;
}
