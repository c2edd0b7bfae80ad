/*
 * Adapts the panel window to the interface through which the settings code reads and changes it.
 * Calls are passed on to the form itself or to its digit fields and stop-name board, and the only
 * state is a reference to the form, which must outlive this object. Colour triples go in the order
 * background, unlit, lit.
 */
#include "options_dialog/Form1SettingsTarget.h"

#include "controls/ChimeiCtl_A.h"
#include "controls/M_Degit.h"
#include "panel/Form1.h"

namespace settings {

namespace {

// Shared by the fare digits, the clock digits and restoreDegit, so all of them map the three
// colours alike.
void colour(controls::M_Degit *digit, core::Colour back, core::Colour unlit, core::Colour lit)
{
    digit->setBackColor(back);
    digit->setBaseForeColor(unlit);
    digit->setDegitForeColor(lit);
}

} // namespace

void Form1SettingsTarget::setSeiriNumVisible(bool visible)
{
    m_form.setSeiriNumVisible(visible);
}

void Form1SettingsTarget::SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad)
{
    m_form.SeirikenNumSet(mode, zeroPad);
}

void Form1SettingsTarget::setSeiriNumColor(core::Colour c)
{
    m_form.setSeiriNumColor(c);
}

void Form1SettingsTarget::setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    // Fare slots are numbered from 1 up to and including kFareSlots, unlike the clock digits
    // below, which are 0 and 1.
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        colour(m_form.Degit(slot), back, unlit, lit);
}

void Form1SettingsTarget::setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    for (int i = 0; i < 2; ++i)
        colour(m_form.TimeDegit(i), back, unlit, lit);
}

void Form1SettingsTarget::setChimeiColors(core::Colour back, core::Colour fore)
{
    m_form.ChimeiCtl()->setBackColor(back);
    m_form.ChimeiCtl()->setForeColor(fore);
}

void Form1SettingsTarget::setChimeiFontMode(std::int16_t mode)
{
    m_form.ChimeiCtl()->setFontMode(mode);
}

void Form1SettingsTarget::setChimeiFontBold(bool bold)
{
    m_form.ChimeiCtl()->setFontBold(bold);
}

core::DegitFormat Form1SettingsTarget::degitFormat(int slot) const
{
    const controls::M_Degit *digit = m_form.Degit(slot);
    // These three properties are what restoreDegit sets again; colours and value are not part of
    // the format.
    return {digit->Shift(), digit->ZeroMode(), digit->FillZero()};
}

void Form1SettingsTarget::restoreDegit(int slot, const core::DegitFormat &format, core::Colour back,
                                       core::Colour unlit, core::Colour lit)
{
    controls::M_Degit *digit = m_form.Degit(slot);
    digit->setZeroMode(format.ZeroMode);
    digit->setShift(format.Shift);
    digit->setFillZero(format.FillZero);
    colour(digit, back, unlit, lit);
    // Ends on a single space, so the field keeps no number from before the restore.
    digit->setValue(QStringLiteral(" "));
}

core::FormInfo Form1SettingsTarget::GetFormInfo() const
{
    const panel::Form1::FormInfo info = m_form.GetFormInfo();
    // The form has a FormInfo type of its own; the position is copied member by member here and
    // back again in SetFormInfo.
    return {info.Left, info.Top};
}

void Form1SettingsTarget::SetFormInfo(const core::FormInfo &info)
{
    m_form.SetFormInfo({info.Left, info.Top});
}

} // namespace settings
