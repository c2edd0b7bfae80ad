#pragma once

#include "core/operator/Backlight.h"
#include "core/options/Options.h"
#include "core/settings/SettingsPorts.h"

namespace core {

// Applies the options to the panel, in order: the ticket-number row shown or hidden, numbered,
// coloured for the current backlight; the colours of the fare digits, the clock digits and the
// stop-name board; its font rule and weight; the backlight re-applied. The values shown on the panel
// are not touched.
void SetProp(const Options &options, PanelSettingsTarget &panel, BacklightOwner &backlight);

} // namespace core
