#pragma once

#include "core/settings/SettingsPorts.h"

namespace panel {
class Form1;
}

namespace settings {

// The panel window as the options and the settings file reach it: its public operations and the
// properties of its digit fields and stop-name board.
class Form1SettingsTarget : public core::PanelSettingsTarget {
public:
    explicit Form1SettingsTarget(panel::Form1 &form) : m_form(form) {}

    void setSeiriNumVisible(bool visible) override;
    void SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad) override;
    void setSeiriNumColor(core::Colour colour) override;
    void setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setChimeiColors(core::Colour back, core::Colour fore) override;
    void setChimeiFontMode(std::int16_t mode) override;
    void setChimeiFontBold(bool bold) override;
    core::DegitFormat degitFormat(int slot) const override;
    void restoreDegit(int slot, const core::DegitFormat &format, core::Colour back, core::Colour unlit,
                      core::Colour lit) override;
    core::FormInfo GetFormInfo() const override;
    void SetFormInfo(const core::FormInfo &info) override;

private:
    panel::Form1 &m_form;
};

} // namespace settings
