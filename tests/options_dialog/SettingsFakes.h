#pragma once

#include "core/settings/SettingsPorts.h"
#include "options_dialog/frmOption.h"
#include "platform/CompanionLibrary.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace settings_test {

// The companion library with every picker answered in advance; `log` keeps the calls in order.
class FakeLibrary : public platform::CompanionLibrary {
public:
    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &,
                             std::int16_t &) override;
    void Call_dlg110(QWidget *, std::int32_t, const QString &) override {}
    std::int32_t Call_dlg111(QWidget *owner, platform::DateRecord &date) override;
    QString Zt3FileDlg(QWidget *owner, std::int32_t flags, std::span<const QString> filter,
                       const QString &initialName, const QString &title) override;
    QString Zt3FolderDlg(QWidget *owner, const QString &prompt) override;
    std::int32_t Zt3ChooseColor(QWidget *owner, std::uint32_t &colour,
                                platform::CustomColours &custom) override;
    QString GetOsInfo() override { return QStringLiteral("Linux"); }

    std::deque<QString> files, folders;                    // "" = cancelled
    std::deque<std::optional<platform::DateRecord>> dates; // nullopt = cancelled
    // nullopt = cancelled; the picker also stores `customAnswer` when given.
    std::deque<std::optional<std::uint32_t>> colours;
    std::optional<platform::CustomColours> customAnswer;

    QStringList log;
    std::vector<QStringList> filters;
    std::vector<std::uint32_t> colourOnEntry;
    std::vector<platform::CustomColours> customOnEntry;
    std::vector<platform::DateRecord> dateOnEntry;
    QWidget *lastOwner = nullptr;
};

// Both windows' settings ports; `log` keeps the calls in order as short texts.
class RecordingTargets : public core::PanelSettingsTarget,
                         public core::ControlPanelSettingsTarget,
                         public core::BacklightOwner {
public:
    void setSeiriNumVisible(bool visible) override;
    void SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad) override;
    void setSeiriNumColor(core::Colour colour) override;
    void setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setChimeiColors(core::Colour back, core::Colour fore) override;
    void setChimeiFontMode(std::int16_t mode) override;
    void setChimeiFontBold(bool bold) override;
    core::DegitFormat degitFormat(int slot) const override { return formats[std::size_t(slot - 1)]; }
    void restoreDegit(int slot, const core::DegitFormat &format, core::Colour back, core::Colour unlit,
                      core::Colour lit) override;
    core::FormInfo GetFormInfo() const override { return form; }
    void SetFormInfo(const core::FormInfo &info) override;

    core::Backlight backlight() const override { return core::Backlight(backlightMode); }
    void setBacklight(core::Backlight mode) override;
    core::CtrlDataInfo GetCtrlDataInfo() const override { return ctrl; }
    void SetCtrlDataInfo(const core::CtrlDataInfo &info) override;

    QStringList calls(const QString &prefix) const;

    std::array<core::DegitFormat, 40> formats{};
    core::FormInfo form;
    core::CtrlDataInfo ctrl;
    int backlightMode = 0;
    QStringList log;
};

// The plug-in side of the preview page: answers SetPlgin from a table of accepted paths.
class FakePlginPage : public settings::PlginPage {
public:
    std::optional<settings::PlginShown> SetPlgin(const QString &strFileName) override;
    void clearCompanyList() override { log << QStringLiteral("clearCompanyList"); }
    QString refusal(const QString &strFileName) override { return u"item 2: refused " % strFileName; }

    QStringList accepted;
    QStringList log;
};

QString hex(std::uint32_t value);

} // namespace settings_test
