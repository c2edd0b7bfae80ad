#include "options_dialog/SetProp.h"

namespace settings {

std::int16_t backlightToApply(int backlightIndex)
{
    return backlightIndex == 0 ? 0 : backlightIndex == 1 ? 1 : 2;
}

void SetProp(const core::Options &o, core::PanelSettingsTarget &panel,
             core::ControlPanelSettingsTarget &controlPanel)
{
    panel.setSeiriNumVisible(o.Check1);
    panel.SeirikenNumSet(std::int16_t(o.Combo2), std::int16_t(o.Check2 ? 1 : 0));
    const int backlight = controlPanel.backlightIndex();
    panel.setSeiriNumColor(backlight >= 0 && backlight <= 2 ? o.Command5[std::size_t(backlight)] : 0);
    panel.setDegitColors(o.Command8[0], o.Command8[1], o.Command8[2]);
    panel.setTimeDegitColors(o.Command8[0], o.Command8[1], o.Command8[2]);
    panel.setChimeiColors(o.Command9[0], o.Command9[1]);
    panel.setChimeiFontMode(std::int16_t(o.Combo3));
    panel.setChimeiFontBold(o.Check4);
    controlPanel.Option4_Click(backlightToApply(backlight));
}

} // namespace settings
