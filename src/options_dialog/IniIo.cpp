#include "options_dialog/IniIo.h"

#include "core/files/ReplaceFile.h"
#include "core/messages/Messenger.h"
#include "core/settings/SettingsFile.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/frmOption.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

namespace settings {

IniIo::IniIo(core::Options &options, frmOption &dialog, core::PanelSettingsTarget &panel,
             core::ControlPanelSettingsTarget &controlPanel, core::Messenger &messenger,
             core::files::SettingsFolder folder)
    : m_options(options), m_dialog(dialog), m_panel(panel), m_controlPanel(controlPanel),
      m_messenger(messenger), m_folder(std::move(folder)), m_path(m_folder.file(u".in4"))
{
}

IniIo::DiskState IniIo::diskState(const QString &path)
{
    const core::files::ReadResult read = core::files::readFile(path, core::kLargestSettingsFileSize);
    if (read.failure == core::files::ReadFailure::Missing)
        return {};
    DiskState state{.exists = true, .size = read.size, .digest = {}};
    if (read.ok())
        state.digest = QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256);
    return state;
}

void IniIo::report(const QString &text)
{
    core::Message message;
    message.text = text;
    m_messenger.show(message);
}

QString IniIo::refusedCopyPath() const
{
    return m_path + QStringLiteral(".bak");
}

void IniIo::keepRefusedFile()
{
    if (!m_folder.canSave)
        return;
    // A file too large to be a settings file is moved aside rather than copied at start-up.
    if (m_loadedTooLarge) {
        std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(refusedCopyPath()).constData());
        return;
    }
    // The copy replaces an older one only once it is whole, so a full disk never empties it.
    core::files::removeLeftoverTemporaries(refusedCopyPath());
    core::files::replaceFile(refusedCopyPath(), m_loadedBytes);
}

void IniIo::refuse(const core::SettingsError &error)
{
    // The orderly end rewrites the file from this run's settings; the refused file is kept beside
    // it so that nothing of what the user had is lost.
    keepRefusedFile();
    report(core::loadErrorText(error));
}

void IniIo::LoadIni()
{
    if (m_path.isEmpty()) {
        report(texts::kProgramFolderUnknown);
        return;
    }
    // Said at once, not at the end, so that the user can make a place before changing anything.
    if (!m_folder.canSave)
        report(texts::nowhereToSave(m_folder.looked));
    readAndApply();
    m_readState = diskState(m_path);
}

void IniIo::readAndApply()
{
    core::SettingsLoad load = core::loadSettingsFile(m_path);
    if (load.status == core::SettingsLoad::Status::Missing)
        return;
    m_loadedBytes = std::move(load.bytes);
    m_loadedTooLarge = load.tooLarge;
    if (load.error) {
        refuse(*load.error);
        return;
    }
    const core::SettingsFile &file = load.file;
    // The colour picker's table is live state: it is the record itself.
    m_options.custColors = file.custColors;

    // The colours as the record holds them, before the dialog's controls check them.
    const auto colour = [&file](QStringView control) { return core::Colour(file.options.number(control)); };
    const core::Colour face = colour(u"Command8(0)"), unlit = colour(u"Command8(1)"),
                       lit = colour(u"Command8(2)");
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        m_panel.restoreDegit(slot, file.degitFormats[std::size_t(slot - 1)], face, unlit, lit);
    m_panel.setTimeDegitColors(face, unlit, lit);
    m_panel.setChimeiColors(colour(u"Command9(0)"), colour(u"Command9(1)"));

    if (const auto error = m_dialog.SetOptionInfo(file.options)) {
        refuse(*error);
        return;
    }
    // The control panel assigns its fields in order and stops at a value its controls refuse, so
    // the window position before a bad scroll value is restored all the same; the load ends there.
    m_controlPanel.SetCtrlDataInfo(file.ctrl);
    if (const auto error = core::checkCtrlDataInfo(file.ctrl)) {
        refuse(*error);
        return;
    }
    m_panel.SetFormInfo(file.form);
    m_dialog.SetProp();
    m_loadedBytes.clear();
}

bool IniIo::replaceChangedFileAllowed()
{
    if (!m_readState || diskState(m_path) == *m_readState)
        return true;
    const core::Answer answer = m_messenger.show(core::Message{.text = texts::changedOnDisk(m_path),
                                                               .icon = core::Message::Icon::Warning,
                                                               .buttons = core::Message::Buttons::YesNo});
    return answer == core::Answer::Yes;
}

bool IniIo::SaveIni()
{
    if (m_path.isEmpty() || !m_folder.canSave || !replaceChangedFileAllowed())
        return false;
    core::SettingsFile file;
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        file.degitFormats[std::size_t(slot - 1)] = m_panel.degitFormat(slot);
    file.options = m_dialog.GetOptionInfo();
    file.ctrl = m_controlPanel.GetCtrlDataInfo();
    file.form = m_panel.GetFormInfo();
    file.custColors = m_options.custColors;
    if (const auto error = core::saveSettingsFile(m_path, file)) {
        report(core::saveErrorText(*error));
        return false;
    }
    return true;
}

} // namespace settings
