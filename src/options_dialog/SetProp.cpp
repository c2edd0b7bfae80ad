/*
 * Pushes the stored options through two target interfaces, to the panel and to the control panel.
 * The backlight index is read back from the control panel, picks one of the ticket-number colours
 * and, mapped by backlightToApply, ends the sequence.
 */
#include "options_dialog/SetProp.h"

namespace settings {

std::int16_t backlightToApply(int backlightIndex)
{
    return backlightIndex == 0 ? 0 : backlightIndex == 1 ? 1 : 2;
}

void SetProp(const core::Options &o, core::PanelSettingsTarget &panel,
             core::ControlPanelSettingsTarget &controlPanel)
{
    panel.setSeiriNumVisible(o.ticketNumbersShown);
    panel.SeirikenNumSet(std::int16_t(o.numberingMode), std::int16_t(o.zeroPadTicketNumbers ? 1 : 0));
    const int backlight = controlPanel.backlightIndex();
    // The range test keeps an index such as -1 away from the array; it gives colour 0 instead.
    panel.setSeiriNumColor(backlight >= 0 && backlight <= 2 ? o.ticketNumberColours[std::size_t(backlight)]
                                                            : 0);
    const core::DigitColours &digits = o.digitColours;
    panel.setDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setTimeDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setChimeiColors(o.stopNameColours.background, o.stopNameColours.text);
    panel.setChimeiFontMode(std::int16_t(o.stopNameFontMode));
    panel.setChimeiFontBold(o.stopNameBold);
    controlPanel.Option4_Click(backlightToApply(backlight));
}

} // namespace settings
