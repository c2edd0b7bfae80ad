// The options dialog's load of a settings file, as LoadIni does it: the records of an arbitrary file
// go through SetOptionInfo into the dialog; when it accepts them, the dialog is built and shown with
// them and closed with "OK". What OK stores must be what was loaded, and must save and read back.
#include "core/messages/Messenger.h"
#include "core/settings/IniIo.h"
#include "core/settings/SettingsFile.h"
#include "options_dialog/frmOption.h"
#include "platform/CompanionLibrary.h"

#include <QApplication>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Nobody answers: every picker is cancelled, every message box is taken as OK.
class NoCompanion : public platform::CompanionLibrary {
public:
    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &) override
    {
        return 0;
    }
    void Call_dlg110(QWidget *, std::int32_t, const QString &) override {}
    std::int32_t Call_dlg111(QWidget *, platform::DateRecord &) override { return 0; }
    QString Zt3FileDlg(QWidget *, std::int32_t, std::span<const QString>, const QString &,
                       const QString &) override
    {
        return {};
    }
    QString Zt3FolderDlg(QWidget *, const QString &) override { return {}; }
    std::int32_t Zt3ChooseColor(QWidget *, std::uint32_t &, platform::CustomColours &) override { return 0; }
    QString GetOsInfo() override { return QStringLiteral("Linux"); }
};

class NoMessenger : public core::Messenger {
public:
    core::Answer show(const core::Message &) override { return core::Answer::Ok; }
};

class NoBacklight : public core::BacklightOwner {
public:
    core::Backlight backlight() const override { return core::Backlight::Off; }
    void setBacklight(core::Backlight) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const core::SettingsReadResult read = core::readSettingsFile(bytes);
    if (!read.ok())
        return 0;
    static NoCompanion companion;
    static NoMessenger messenger;
    static NoBacklight backlight;
    core::Options options;
    settings::frmOption dialog(options, companion, messenger);
    if (core::SetOptionInfo(read.file.options, options, backlight, dialog))
        return 0; // refused: the load message, and the start-up goes on
    const core::OptionInfo loaded = core::optionInfoOf(options);
    dialog.show();
    dialog.Command4()->click();
    if (dialog.isVisible())
        std::abort(); // a path read from the file is kept as it stands: OK must close
    if (!(core::optionInfoOf(options) == loaded))
        std::abort(); // showing the dialog and pressing OK changed what was loaded
    core::SettingsFile file = read.file;
    file.options = core::optionInfoOf(options);
    const core::SettingsWriteResult written = core::writeSettingsFile(file);
    if (!written.ok() || !core::readSettingsFile(written.bytes).ok())
        std::abort();
    return 0;
}
