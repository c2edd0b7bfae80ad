/*
 * Pushes the display options to the panel through its port, looking up the ticket-number colour by
 * the backlight's current mode.
 */
#include "core/settings/SetProp.h"

namespace core {

void SetProp(const Options &o, PanelSettingsTarget &panel, BacklightOwner &backlight)
{
    panel.setSeiriNumVisible(o.ticketNumbersShown);
    panel.SeirikenNumSet(std::int16_t(o.numberingMode), std::int16_t(o.zeroPadTicketNumbers ? 1 : 0));
    // Read once and kept, so the colour chosen here and the mode set again at the end belong
    // together.
    const Backlight mode = backlight.backlight();
    panel.setSeiriNumColor(o.ticketNumberColours[std::size_t(mode)]);
    const DigitColours &digits = o.digitColours;
    panel.setDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setTimeDegitColors(digits.face, digits.unlit, digits.lit);
    panel.setChimeiColors(o.stopNameColours.background, o.stopNameColours.text);
    panel.setChimeiFontMode(std::int16_t(o.stopNameFontMode));
    panel.setChimeiFontBold(o.stopNameBold);
    backlight.setBacklight(mode);
}

} // namespace core
