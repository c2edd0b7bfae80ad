/*
 * Hands the ticket-number, digit and stop-name settings from the options to the panel, then sets
 * the backlight again.
 */
#include "options_dialog/SetProp.h"

namespace settings {

void SetProp(const core::Options &o, core::PanelSettingsTarget &panel, core::BacklightOwner &backlight)
{
    panel.setSeiriNumVisible(o.ticketNumbersShown);
    panel.SeirikenNumSet(std::int16_t(o.numberingMode), std::int16_t(o.zeroPadTicketNumbers ? 1 : 0));
    // Read once: the mode picks the ticket-number colour that applies now and is passed back
    // unchanged at the end.
    const core::Backlight mode = backlight.backlight();
    panel.setSeiriNumColor(o.ticketNumberColours[std::size_t(mode)]);
    const core::DigitColours &digits = o.digitColours;
    panel.setDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setTimeDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setChimeiColors(o.stopNameColours.background, o.stopNameColours.text);
    panel.setChimeiFontMode(std::int16_t(o.stopNameFontMode));
    panel.setChimeiFontBold(o.stopNameBold);
    backlight.setBacklight(mode);
}

} // namespace settings
