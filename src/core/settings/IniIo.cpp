#include "core/settings/IniIo.h"

#include "core/files/ReplaceFile.h"
#include "core/messages/Messenger.h"
#include "core/settings/IniIoTexts.h"
#include "core/settings/SetProp.h"
#include "core/settings/SettingsFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

namespace core {

std::optional<SettingsError> SetOptionInfo(const OptionInfo &info, Options &options,
                                           BacklightOwner &backlight, OptionsDialogSettingsTarget &dialog)
{
    for (const OptionRecord record : kOptionRecords) {
        if (auto error = applyOptionRecord(record, info, options)) {
            dialog.optionsLoaded();
            return error;
        }
        if (record == OptionRecord::Panel) {
            dialog.optionsLoaded();
            backlight.setBacklight(backlight.backlight());
        } else if (record == OptionRecord::Degit) {
            dialog.optionsLoaded();
        }
    }
    dialog.optionsLoaded();
    dialog.SetPlgin(options.ticketPluginPath); // what txtSeiriPlgDir shows
    return std::nullopt;
}

IniIo::IniIo(Options &options, SettingsWindows windows, Messenger &messenger, files::SettingsFolder folder)
    : m_options(options), m_windows(windows), m_messenger(messenger), m_folder(std::move(folder)),
      m_path(m_folder.file(u".in4"))
{
}

IniIo::DiskState IniIo::diskState(const QString &path)
{
    const files::ReadResult read = files::readFile(path, largestSettingsFileSize());
    if (read.failure == files::ReadFailure::Missing)
        return {};
    DiskState state{.exists = true, .size = read.size, .digest = {}};
    if (read.ok())
        state.digest = QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256);
    return state;
}

void IniIo::report(const QString &text)
{
    Message message;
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
    files::removeLeftoverTemporaries(refusedCopyPath());
    files::replaceFile(refusedCopyPath(), m_loadedBytes);
}

void IniIo::refuse(const SettingsError &error)
{
    // The orderly end rewrites the file from this run's settings; the refused file is kept beside
    // it so that nothing of what the user had is lost.
    keepRefusedFile();
    report(loadErrorText(error));
}

void IniIo::LoadIni(ControlPanelSettingsTarget &controlPanel)
{
    if (m_path.isEmpty()) {
        report(texts::kProgramFolderUnknown);
        return;
    }
    // Said at once, not at the end, so that the user can make a place before changing anything.
    if (!m_folder.canSave)
        report(texts::nowhereToSave(m_folder.looked));
    readAndApply(controlPanel);
    m_readState = diskState(m_path);
}

void IniIo::readAndApply(ControlPanelSettingsTarget &controlPanel)
{
    SettingsLoad load = loadSettingsFile(m_path);
    if (load.status == SettingsLoad::Status::Missing)
        return;
    m_loadedBytes = std::move(load.bytes);
    m_loadedTooLarge = load.tooLarge;
    if (load.error) {
        refuse(*load.error);
        return;
    }
    const SettingsFile &file = load.file;
    // The colour picker's table is live state: it is the record itself.
    m_options.custColors = file.custColors;

    // The colours as the record holds them, before the dialog's controls check them.
    const auto colour = [&file](QStringView control) { return Colour(file.options.number(control)); };
    const Colour face = colour(u"Command8(0)"), unlit = colour(u"Command8(1)"), lit = colour(u"Command8(2)");
    for (int slot = 1; slot <= kFareSlots; ++slot)
        m_windows.panel.restoreDegit(slot, file.degitFormats[std::size_t(slot - 1)], face, unlit, lit);
    m_windows.panel.setTimeDegitColors(face, unlit, lit);
    m_windows.panel.setChimeiColors(colour(u"Command9(0)"), colour(u"Command9(1)"));

    if (const auto error =
            SetOptionInfo(file.options, m_options, m_windows.backlight, m_windows.optionsDialog)) {
        refuse(*error);
        return;
    }
    // The control panel assigns its fields in order and stops at a value its controls refuse, so
    // the window position before a bad scroll value is restored all the same; the load ends there.
    controlPanel.SetCtrlDataInfo(file.ctrl);
    if (const auto error = checkCtrlDataInfo(file.ctrl)) {
        refuse(*error);
        return;
    }
    m_windows.panel.SetFormInfo(file.form);
    SetProp(m_options, m_windows.panel, m_windows.backlight);
    m_loadedBytes.clear();
}

bool IniIo::replaceChangedFileAllowed()
{
    if (!m_readState || diskState(m_path) == *m_readState)
        return true;
    const Answer answer = m_messenger.show(Message{.text = texts::changedOnDisk(m_path),
                                                   .icon = Message::Icon::Warning,
                                                   .buttons = Message::Buttons::YesNo});
    return answer == Answer::Yes;
}

bool IniIo::SaveIni(const ControlPanelSettingsTarget &controlPanel)
{
    if (m_path.isEmpty() || !m_folder.canSave || !replaceChangedFileAllowed())
        return false;
    SettingsFile file;
    for (int slot = 1; slot <= kFareSlots; ++slot)
        file.degitFormats[std::size_t(slot - 1)] = m_windows.panel.degitFormat(slot);
    file.options = optionInfoOf(m_options);
    file.ctrl = controlPanel.GetCtrlDataInfo();
    file.form = m_windows.panel.GetFormInfo();
    file.custColors = m_options.custColors;
    if (const auto error = saveSettingsFile(m_path, file)) {
        report(saveErrorText(*error));
        return false;
    }
    return true;
}

} // namespace core
