/*
 * Records what settings code pushes to the windows as text lines in `log`, with flags as 1 or 0
 * and colours in hex. Digit formats, form info, control data and the backlight mode are also
 * stored, so the header's getters hand back what was last set. The other setters leave only their
 * log line. Tests read the log through `calls`, which keeps the original order.
 */
#include "support/RecordingSettingsTargets.h"

#include <QStringBuilder>

namespace support {

QString hex(std::uint32_t value)
{
    // Pads to eight upper-case digits, so 0xFF becomes "000000FF" and equal colours always give
    // equal text.
    return QString::number(value, 16).rightJustified(8, u'0').toUpper();
}

void RecordingSettingsTargets::setSeiriNumVisible(bool visible)
{
    log << (u"setSeiriNumVisible " % QString::number(visible));
}

void RecordingSettingsTargets::SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad)
{
    log << (u"SeirikenNumSet " % QString::number(mode) % u' ' % QString::number(zeroPad));
}

void RecordingSettingsTargets::setSeiriNumColor(core::Colour colour)
{
    log << (u"setSeiriNumColor " % hex(colour));
}

void RecordingSettingsTargets::setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    // Colours are logged as back, unlit, lit, the order of the parameters.
    log << (u"setDegitColors " % hex(back) % u' ' % hex(unlit) % u' ' % hex(lit));
}

void RecordingSettingsTargets::setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    log << (u"setTimeDegitColors " % hex(back) % u' ' % hex(unlit) % u' ' % hex(lit));
}

void RecordingSettingsTargets::setChimeiColors(core::Colour back, core::Colour fore)
{
    log << (u"setChimeiColors " % hex(back) % u' ' % hex(fore));
}

void RecordingSettingsTargets::setChimeiFontMode(std::int16_t mode)
{
    log << (u"setChimeiFontMode " % QString::number(mode));
}

void RecordingSettingsTargets::setChimeiFontBold(bool bold)
{
    log << (u"setChimeiFontBold " % QString::number(bold));
}

void RecordingSettingsTargets::restoreDegit(int slot, const core::DegitFormat &f, core::Colour back,
                                            core::Colour unlit, core::Colour lit)
{
    // Slots count from 1 and the array from 0, so slot 40 lands in the last element, 39. The index
    // is unchecked: `slot` must be 1 to 40. Only the format is stored; the colours go to the log
    // alone.
    formats[std::size_t(slot - 1)] = f;
    log << (u"restoreDegit " % QString::number(slot) % u' ' % QString::number(f.ZeroMode) % u' ' %
            QString::number(f.Shift) % u' ' % QString::number(f.FillZero) % u' ' % hex(back) % u' ' %
            hex(unlit) % u' ' % hex(lit));
}

void RecordingSettingsTargets::SetFormInfo(const core::FormInfo &info)
{
    form = info;
    // The log shows only the position; the rest of the info is read from `form`.
    log << (u"SetFormInfo " % QString::number(info.Left) % u' ' % QString::number(info.Top));
}

void RecordingSettingsTargets::setBacklight(core::Backlight mode)
{
    backlightMode = int(mode);
    // Logged as "Option4_Click", so a search for "setBacklight" finds nothing.
    log << (u"Option4_Click " % QString::number(int(mode)));
}

void RecordingSettingsTargets::SetCtrlDataInfo(const core::CtrlDataInfo &info)
{
    ctrl = info;
    log << QStringLiteral("SetCtrlDataInfo");
}

std::int32_t RecordingSettingsTargets::SetPlgin(const QString &strFileName)
{
    log << (u"SetPlgin " % strFileName);
    // Returns 0 whatever the file name, so a caller never sees another result.
    return 0;
}

QStringList RecordingSettingsTargets::calls(const QString &prefix) const
{
    QStringList matching;
    for (const QString &call : log)
        if (call.startsWith(prefix))
            matching << call;
    return matching;
}

} // namespace support
