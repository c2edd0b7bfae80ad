#pragma once

#include "core/files/SettingsFolder.h"
#include "core/operator/Backlight.h"
#include "core/settings/OptionFields.h"
#include "core/settings/SettingsPorts.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace core {

class Messenger;

// Records 1 to 6 into the options, as SetOptionInfo assigns the options dialog's controls, record by
// record in file order, with the follow-ups in their places: the dialog shows the options after the
// panel record, and the backlight is re-applied with them; the dialog shows them after the digit
// record (its preview digit takes the three colours) and at the end, then loads the saved plug-in.
// Stops at the first value a control refuses, the dialog showing what was applied, and returns its
// error.
std::optional<SettingsError> SetOptionInfo(const OptionInfo &info, Options &options,
                                           BacklightOwner &backlight, OptionsDialogSettingsTarget &dialog);

// The windows whose state the settings file keeps beside the options.
struct SettingsWindows {
    PanelSettingsTarget &panel;
    BacklightOwner &backlight;
    OptionsDialogSettingsTarget &optionsDialog;
};

// mdlIniIo: the settings file K27.in4 in the settings folder (beside the executable, or the user's
// own folder when that cannot be written), read at the end of the start-up and written at the
// orderly end of the program.
class IniIo {
public:
    // The control panel is handed to each call: its closing question is what saves, so it is built
    // after this module.
    IniIo(Options &options, SettingsWindows windows, Messenger &messenger,
          files::SettingsFolder folder = files::settingsFolder());

    const QString &path() const { return m_path; }

    // Reads the file and applies it: the fare digits' formats and colours, the clock digits' and the
    // stop-name board's colours, the options (SetOptionInfo), the control panel's state, the panel's
    // position, then SetProp. A missing file changes nothing and says nothing; any other failure shows
    // the load message and stops there, keeping what was applied before it, and keeps a copy of the
    // refused file as refusedCopyPath(). Without a folder (the program does not know where it lives)
    // it says so and reads nothing; when nothing can be saved anywhere it says so, naming the folders
    // it tried, and reads the file beside the program.
    void LoadIni(ControlPanelSettingsTarget &controlPanel);
    QString refusedCopyPath() const;

    // Gathers every record and replaces the file in one step; on failure the old file stays and the
    // save message is shown. When another program changed the file since it was read, the user is
    // asked first; "No" leaves that file as it is. Where nothing can be saved nothing is written (the
    // start-up said why). Returns whether the file was written.
    bool SaveIni(const ControlPanelSettingsTarget &controlPanel);

private:
    // What was at the path, for telling whether another program changed it.
    struct DiskState {
        bool exists = false;
        qint64 size = 0;
        QByteArray digest;
        bool operator==(const DiskState &) const = default;
    };
    static DiskState diskState(const QString &path);

    void readAndApply(ControlPanelSettingsTarget &controlPanel);
    void report(const QString &text);
    void refuse(const SettingsError &error);
    void keepRefusedFile();
    bool replaceChangedFileAllowed();

    Options &m_options;
    SettingsWindows m_windows;
    Messenger &m_messenger;
    files::SettingsFolder m_folder;
    QString m_path;
    std::optional<DiskState> m_readState; // as LoadIni left the file
    QByteArray m_loadedBytes;
    bool m_loadedTooLarge = false;
};

} // namespace core
