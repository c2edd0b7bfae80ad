#pragma once

#include "core/files/SettingsFolder.h"
#include "core/settings/SettingsPorts.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace core {
class Messenger;
struct Options;
struct SettingsError;
} // namespace core

namespace settings {

class frmOption;

// mdlIniIo: the settings file K27.in4 in the settings folder (beside the executable, or the user's
// own folder when that cannot be written), read at the end of the start-up and written at the
// orderly end of the program.
class IniIo {
public:
    IniIo(core::Options &options, frmOption &dialog, core::PanelSettingsTarget &panel,
          core::ControlPanelSettingsTarget &controlPanel, core::Messenger &messenger,
          core::files::SettingsFolder folder = core::files::settingsFolder());

    const QString &path() const { return m_path; }

    // Reads the file and applies it: the fare digits' formats and colours, the clock digits' and the
    // stop-name board's colours, the options (SetOptionInfo), the control panel's state, the panel's
    // position, then SetProp. A missing file changes nothing and says nothing; any other failure shows
    // the load message and stops there, keeping what was applied before it, and keeps a copy of the
    // refused file as refusedCopyPath(). Without a folder (the program does not know where it lives)
    // it says so and reads nothing; when nothing can be saved anywhere it says so, naming the folders
    // it tried, and reads the file beside the program.
    void LoadIni();
    QString refusedCopyPath() const;

    // Gathers every record and replaces the file in one step; on failure the old file stays and the
    // save message is shown. When another program changed the file since it was read, the user is
    // asked first; "No" leaves that file as it is. Where nothing can be saved nothing is written (the
    // start-up said why). Returns whether the file was written.
    bool SaveIni();

private:
    // What was at the path, for telling whether another program changed it.
    struct DiskState {
        bool exists = false;
        qint64 size = 0;
        QByteArray digest;
        bool operator==(const DiskState &) const = default;
    };
    static DiskState diskState(const QString &path);

    void readAndApply();
    void report(const QString &text);
    void refuse(const core::SettingsError &error);
    void keepRefusedFile();
    bool replaceChangedFileAllowed();

    core::Options &m_options;
    frmOption &m_dialog;
    core::PanelSettingsTarget &m_panel;
    core::ControlPanelSettingsTarget &m_controlPanel;
    core::Messenger &m_messenger;
    core::files::SettingsFolder m_folder;
    QString m_path;
    std::optional<DiskState> m_readState; // as LoadIni left the file
    QByteArray m_loadedBytes;
    bool m_loadedTooLarge = false;
};

} // namespace settings
