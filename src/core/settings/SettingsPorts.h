#pragma once

#include "core/options/Options.h"
#include "core/settings/SettingsRecords.h"

#include <cstdint>

// What applying the options (SetProp) and the settings file (LoadIni, SaveIni) need of the
// windows. The panel window, the control panel and the options dialog implement these; the settings
// module never reaches into their widgets.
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

// The options dialog only edits the options; loading them from the file tells it, so that pages it
// has built show what was loaded, and hands it the saved ticket plug-in.
class OptionsDialogSettingsTarget {
public:
    virtual ~OptionsDialogSettingsTarget() = default;

    // The options changed under the dialog: the pages it has built load them again.
    virtual void optionsLoaded() = 0;
    // Loads the plug-in's information, as its choice on the page "整理券プレビュー" does; nothing for
    // an empty path. 0 when it is not loaded.
    virtual std::int32_t SetPlgin(const QString &strFileName) = 0;
};

} // namespace core
