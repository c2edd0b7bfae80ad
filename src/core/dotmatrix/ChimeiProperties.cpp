/*
 * Turns the board's properties into a keyed layout and back. Saving leaves out values equal to the
 * defaults and loading falls back to those same defaults, so a key must be spelled alike in both
 * functions or its value is lost on the way.
 */
#include "core/dotmatrix/ChimeiProperties.h"

namespace core::dotmatrix {

using namespace Qt::StringLiterals;

DegitLayout saveChimeiLayout(const ChimeiProperties &p)
{
    // The yardstick for what is left out: changing a default in the struct also changes what
    // layouts saved without that key load as.
    const ChimeiProperties d;
    DegitLayout layout;
    layout.setUnlessDefault(u"BackColor"_s, p.BackColor, d.BackColor);
    layout.setUnlessDefault(u"ForeColor"_s, p.ForeColor, d.ForeColor);
    layout.setUnlessDefault(u"Speed"_s, p.Speed, d.Speed);
    layout.setUnlessDefault(u"ScrollStartWait"_s, p.ScrollStartWait, d.ScrollStartWait);
    layout.setUnlessDefault(u"Mode"_s, p.Mode, d.Mode);
    layout.setUnlessDefault(u"Appearance"_s, p.Appearance, d.Appearance);
    layout.setUnlessDefault(u"FontMode"_s, p.FontMode, d.FontMode);
    layout.setUnlessDefault(u"FontBold"_s, p.FontBold, d.FontBold);
    return layout;
}

ChimeiProperties loadChimeiLayout(const DegitLayout &layout)
{
    ChimeiProperties p;
    p.BackColor = layout.number(u"BackColor", p.BackColor);
    p.ForeColor = layout.number(u"ForeColor", p.ForeColor);
    p.Speed = layout.number(u"Speed", p.Speed);
    p.ScrollStartWait = layout.number(u"ScrollStartWait", p.ScrollStartWait);
    p.Mode = layout.number(u"Mode", p.Mode);
    p.Appearance = layout.number(u"Appearance", p.Appearance);
    p.FontMode = layout.number(u"FontMode", p.FontMode);
    p.FontBold = layout.truth(u"FontBold", p.FontBold);
    return p;
}

} // namespace core::dotmatrix
