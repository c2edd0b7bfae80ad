#pragma once

#include "core/options/Options.h"
#include "core/settings/SettingsRecords.h"

#include <cstdint>

// What applying the options (SetProp) and the settings file (LoadIni, SaveIni) need of the two
// windows. The panel window and the control panel implement these; the options dialog and the
// settings module never reach into their widgets.
namespace core {

class PanelSettingsTarget {
public:
    virtual ~PanelSettingsTarget() = default;

    // The ticket-number row lblSeiriNum(1…40).
    virtual void setSeiriNumVisible(bool visible) = 0;
    virtual void SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad) = 0;
    virtual void setSeiriNumColor(Colour colour) = 0;

    // Degit(1…40), each in turn: BackColor, BaseForeColor, DegitForeColor.
    virtual void setDegitColors(Colour back, Colour unlit, Colour lit) = 0;
    // The clock digits TimeDegit(0), TimeDegit(1): the same three.
    virtual void setTimeDegitColors(Colour back, Colour unlit, Colour lit) = 0;

    // The stop-name board ChimeiCtl.
    virtual void setChimeiColors(Colour back, Colour fore) = 0;
    virtual void setChimeiFontMode(std::int16_t mode) = 0; // −1 when no font rule is selected
    virtual void setChimeiFontBold(bool bold) = 0;

    // Degit(slot), slot 1…40, as the settings file keeps it.
    virtual DegitFormat degitFormat(int slot) const = 0;
    // Loading, for Degit(slot): ZeroMode, Shift, FillZero, BackColor, BaseForeColor, DegitForeColor,
    // then Value " " (shown unlit).
    virtual void restoreDegit(int slot, const DegitFormat &format, Colour back, Colour unlit, Colour lit) = 0;

    // The window's left and top in twips (core/units/Twips.h); restored even off-screen.
    virtual FormInfo GetFormInfo() const = 0;
    virtual void SetFormInfo(const FormInfo &info) = 0;
};

class ControlPanelSettingsTarget {
public:
    virtual ~ControlPanelSettingsTarget() = default;

    virtual CtrlDataInfo GetCtrlDataInfo() const = 0;
    virtual void SetCtrlDataInfo(const CtrlDataInfo &info) = 0;
};

} // namespace core
