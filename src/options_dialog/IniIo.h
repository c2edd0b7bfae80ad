#pragma once

#include "core/settings/SettingsPorts.h"

#include <QString>

namespace core {
class Messenger;
struct Options;
struct SettingsError;
} // namespace core

namespace settings {

class frmOption;

// mdlIniIo: the settings file beside the executable, read at the end of the start-up and written at
// the orderly end of the program.
class IniIo {
public:
    IniIo(core::Options &options, frmOption &dialog, core::PanelSettingsTarget &panel,
          core::ControlPanelSettingsTarget &controlPanel, core::Messenger &messenger,
          QString path = defaultPath());

    // The running executable's folder, its base name and ".in4"; empty when the program cannot
    // tell where it lives.
    static QString defaultPath();
    const QString &path() const { return m_path; }

    // Reads the file and applies it: the fare digits' formats and colours, the clock digits' and the
    // stop-name board's colours, the options (SetOptionInfo), the control panel's state, the panel's
    // position, then SetProp. A missing file changes nothing and says nothing; any other failure shows
    // the load message and stops there, keeping what was applied before it, and keeps a copy of the
    // refused file as refusedCopyPath(). Without a path (the program does not know its folder) it
    // says so and reads nothing.
    void LoadIni();
    QString refusedCopyPath() const;

    // Gathers every record and replaces the file in one step; on failure the old file stays and the
    // save message is shown. Without a path nothing is written (the start-up said why). Returns
    // whether the file was written.
    bool SaveIni();

private:
    void report(const QString &text);
    void refuse(const core::SettingsError &error);
    void keepRefusedFile();

    core::Options &m_options;
    frmOption &m_dialog;
    core::PanelSettingsTarget &m_panel;
    core::ControlPanelSettingsTarget &m_controlPanel;
    core::Messenger &m_messenger;
    QString m_path;
    QByteArray m_loadedBytes;
    bool m_loadedTooLarge = false;
};

} // namespace settings
