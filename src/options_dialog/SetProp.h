#pragma once

#include "core/options/Options.h"
#include "core/settings/SettingsPorts.h"

#include <cstdint>

namespace settings {

// The mode Option4_Click is called with: OFF when Option4(0) is selected, ON1 when Option4(1) is,
// ON2 otherwise (also when none is).
std::int16_t backlightToApply(int backlightIndex);

// Applies the options to the panel, in order: the ticket-number row shown or hidden, numbered,
// coloured for the current backlight (black when none is selected); the colours of the fare digits,
// the clock digits and the stop-name board; its font rule and weight; the backlight re-applied.
// The values shown on the panel are not touched.
void SetProp(const core::Options &options, core::PanelSettingsTarget &panel,
             core::ControlPanelSettingsTarget &controlPanel);

} // namespace settings
