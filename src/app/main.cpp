// Builds the three windows, wires them and runs the event loop.
#include "CommandLine.h"
#include "audio/AnnouncementTape.h"
#include "audio/MediaModuleLoader.h"
#include "audio/MediaSoundChannels.h"
#include "audio/SpeechService.h"
#include "control_panel/MessageBoxMessenger.h"
#include "control_panel/PreviewPicture.h"
#include "control_panel/frmCtl.h"
#include "controls/DotMatrixFonts.h"
#include "core/files/SettingsFolder.h"
#include "core/operator/Operator.h"
#include "core/options/Options.h"
#include "core/settings/IniIo.h"
#include "core/time/SystemClock.h"
#include "options_dialog/PluginSelectionPage.h"
#include "options_dialog/frmOption.h"
#include "panel/Form1.h"
#include "platform/FirstPaintReport.h"
#include "platform/JapaneseTranslations.h"
#include "platform/QtCompanionLibrary.h"
#include "platform/SettingsFileLock.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowRoles.h"
#include "remote/OperatorService.h"
#include "remote/controller/ControllerClient.h"
#include "remote/controller/ControllerDevices.h"
#include "remote/controller/ControllerMappingFile.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>

// The order of the declarations matters: objects take references to ones declared above them, and
// locals are destroyed in reverse, so an object goes before what its constructor was given. Links
// that point the other way, from an earlier object to a later one, are set by calls once both
// exist.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = cli::answerInformationOptions(argc, argv))
        return *answered;
    platform::preferPlaceableWindowSystem(argc, argv);
    QApplication app(argc, argv);
    // Asked of app.arguments() rather than argv, because QApplication has taken out the options it
    // understands, such as -platform.
    if (const std::optional<int> refused = cli::refuseUnknownArguments(app.arguments()))
        return *refused;
    platform::installJapaneseTranslations(app);
    platform::installWindowRoles();
    controls::installFontSubstitutions();

    core::Options options;
    core::SystemClock clock;
    platform::QtCompanionLibrary companion;
    control_panel::MessageBoxMessenger messenger;
    // Said plainly rather than drawn as empty boxes.
    if (const auto missing = controls::missingFonts(QFontDatabase::families()); !missing.empty()) {
        // Each missing font goes to the standard error and into one list for a single message box;
        // the start then goes on regardless.
        QString list;
        for (const controls::MissingFont &font : missing) {
            std::fprintf(stderr,
                         "K27: the font %s is not installed (Debian package %s): Japanese text and "
                         "the ticket numbers show as empty boxes\n",
                         qPrintable(font.family), qPrintable(font.package));
            list += u"\n" % font.family % u" (" % font.package % u')';
        }
        messenger.show(
            {.text = QStringLiteral("日本語のフォントがインストールされていません。文字が表示されません：") %
                     list,
             .icon = core::Message::Icon::Warning});
    }
    // Taken before the settings are loaded or a window is built; when it is not taken, this start
    // ends with status 0. Being declared above the windows, it outlives them.
    platform::SettingsFileLock oneK27(core::files::settingsFolder());
    if (!oneK27.take(messenger))
        return 0;

    panel::Form1 form1(options, companion, messenger);
    form1.setViewFile(core::files::settingsFile(u".panel.ini"));
    settings::frmOption optionsDialog(options, companion, messenger, &form1);

    audio::MediaSoundChannels sound(options);
    // Set by a call because the channels are made after the dialog; each question goes to sound at
    // the moment it is asked.
    optionsDialog.setSoundProblems([&sound](const QString &path) { return sound.problems().problem(path); });
    audio::AnnouncementTape tape(options, sound, companion, [] { return audio::createSpeechEngine(); });

    core::Operator operatorInterface(
        options, {.display = form1, .sound = sound, .tape = tape, .messenger = messenger, .clock = clock});
    optionsDialog.setTargets(&form1, &operatorInterface);
    core::IniIo ini(options, {.panel = form1, .backlight = operatorInterface, .optionsDialog = optionsDialog},
                    messenger);

    control_panel::frmCtl controlPanel({.options = options,
                                        .operatorInterface = operatorInterface,
                                        .panel = form1,
                                        .sound = sound,
                                        .tape = tape,
                                        .library = companion,
                                        .tickets = companion,
                                        .messenger = messenger,
                                        .clock = clock,
                                        // A child window of the panel, which the caller has just disabled.
                                        .showOptionsDialog =
                                            [&] {
                                                // Disabling the panel reaches its child dialog too,
                                                // so the dialog is enabled by itself first; without
                                                // that, exec would wait on a window that takes no
                                                // input.
                                                optionsDialog.setEnabled(true);
                                                optionsDialog.exec();
                                            },
                                        .SaveIni = [&ini](const auto &state) { ini.SaveIni(state); },
                                        .baseName = {},
                                        .version = {},
                                        .endProgram = {}});
    // Needs the combo box and the picture of the control panel's preview, so the options dialog
    // gets this page only after both windows exist.
    settings::PluginSelectionPage plginPage(
        companion, controlPanel.preview().Combo1(),
        [&](const QSize &size) { controlPanel.preview().picSeirikenPrev()->setPictureSize(size); });
    optionsDialog.setPlginPage(&plginPage);
    // The messenger is made long before the control panel, since the font warning and the lock
    // need it, and so gets its owner late.
    messenger.setOwner(&controlPanel);

    form1.setControlPanelHost(&controlPanel);
    form1.setOptionsDialogHost(&optionsDialog);
    // Game controllers: one more client of the operator interface, looked for once the windows
    // have painted (the controller module, when there is a controller, is no part of the start-up).
    remote::ControllerClient controllerClient(operatorInterface, remote::ControllerMapping::standard());
    remote::ControllerMappingFile controllerMapping(
        remote::controllerMappingPath(),
        [&](const remote::ControllerMapping &mapping) { controllerClient.setMapping(mapping); });
    // The mapping held right after construction is handed over here, replacing the standard one
    // the client began with; the callback above passes on those that come later.
    controllerClient.setMapping(controllerMapping.mapping());
    // Stays null until the first-paint callback fills it. Declared after controllerClient, which
    // its callbacks use, it is destroyed before it.
    std::unique_ptr<remote::ControllerDevices> controllers;
    platform::FirstPaintReport firstPaint({&form1, &controlPanel}, [&] {
        controllers = std::make_unique<remote::ControllerDevices>(
            remote::openControllerModule,
            [&](const auto &device, const auto &input) { controllerClient.press(device, input); },
            [&](const auto &device, bool plugged) { controllerClient.plugged(device, plugged); });
    });
    // A later start with the same settings file brings this one's windows up, an open dialog on top.
    oneK27.listen([&] {
        QWidget *front =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &controlPanel;
        // The front window comes last so that it ends on top: with a dialog open the order is
        // panel, control panel, dialog. Without one, front is the control panel itself and is
        // merely raised twice.
        for (QWidget *window : {static_cast<QWidget *>(&form1), static_cast<QWidget *>(&controlPanel), front})
            window->raise();
        front->activateWindow();
    });
    // Driven from outside too: a second K27 on the same bus runs without the service and says so.
    remote::OperatorService service(operatorInterface, options);
    if (const std::optional<QString> why = service.registerOn(QDBusConnection::sessionBus()))
        std::fprintf(stderr, "K27: no remote control: %s\n", qPrintable(*why));
    // LoadIni goes in as a callback, so form1 picks the moment within its start-up. This call
    // follows all the wiring because ini works on the panel, the operator and the dialog it was
    // given.
    form1.startUp([&] { ini.LoadIni(controlPanel); });
    return app.exec();
}
