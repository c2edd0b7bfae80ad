/*
 * Holds the state behind the settings ports, so that code which saves settings and code which
 * restores them can run against one object. A test may fill the public fields first and let the
 * getters serve them, or let the setters fill them and inspect the result. Getters add nothing to
 * `log`, so it lists only the calls that set or announce something.
 */
#pragma once

#include "core/operator/Backlight.h"
#include "core/settings/SettingsPorts.h"

#include <QStringList>

#include <array>

namespace support {

// Every settings port of the windows; `log` keeps the calls in order as short texts.
class RecordingSettingsTargets : public core::PanelSettingsTarget,
                                 public core::ControlPanelSettingsTarget,
                                 public core::BacklightOwner,
                                 public core::OptionsDialogSettingsTarget {
public:
    void setSeiriNumVisible(bool visible) override;
    void SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad) override;
    void setSeiriNumColor(core::Colour colour) override;
    void setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setChimeiColors(core::Colour back, core::Colour fore) override;
    void setChimeiFontMode(std::int16_t mode) override;
    void setChimeiFontBold(bool bold) override;
    // Takes slots 1 to 40 without a check, with the same shift by one as `restoreDegit`, so a
    // restored format reads back from the same slot.
    core::DegitFormat degitFormat(int slot) const override { return formats[std::size_t(slot - 1)]; }
    void restoreDegit(int slot, const core::DegitFormat &format, core::Colour back, core::Colour unlit,
                      core::Colour lit) override;
    core::FormInfo GetFormInfo() const override { return form; }
    void SetFormInfo(const core::FormInfo &info) override;

    // The mode is stored as an int and cast back here, so a test can set or compare it as a plain
    // number.
    core::Backlight backlight() const override { return core::Backlight(backlightMode); }
    void setBacklight(core::Backlight mode) override;
    core::CtrlDataInfo GetCtrlDataInfo() const override { return ctrl; }
    void SetCtrlDataInfo(const core::CtrlDataInfo &info) override;
    void optionsLoaded() override { log << QStringLiteral("optionsLoaded"); }
    std::int32_t SetPlgin(const QString &strFileName) override;

    QStringList calls(const QString &prefix) const;

    // Element 0 belongs to slot 1.
    std::array<core::DegitFormat, 40> formats{};
    core::FormInfo form;
    core::CtrlDataInfo ctrl;
    int backlightMode = 0;
    QStringList log;
};

QString hex(std::uint32_t value);

} // namespace support
