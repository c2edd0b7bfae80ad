#include "control_panel/Form1Panel.h"

#include "controls/ChimeiCtl_A.h"
#include "controls/M_Degit.h"
#include "panel/Form1.h"

#include <QTimer>

namespace control_panel {

void Form1Panel::setSlotValue(int slot, const core::DigitValue &value)
{
    m_form.setSlotValue(slot, value);
}

void Form1Panel::lampTest()
{
    m_form.lampTest();
}

void Form1Panel::SetChimei(const QString &name)
{
    m_form.SetChimei(name);
}

void Form1Panel::setCaption(const QString &caption)
{
    m_form.setWindowTitle(caption);
    m_form.setAccessibleName(caption);
}

void Form1Panel::setWindowEnabled(bool enabled)
{
    m_form.setEnabled(enabled);
}

QWindow *Form1Panel::ownerWindow()
{
    // The panel is shown after the control panel: its native window is made now if need be.
    m_form.winId();
    return m_form.windowHandle();
}

void Form1Panel::clearDisplay()
{
    for (int slot = 1; slot <= 40; ++slot)
        m_form.Degit(slot)->ResetDegit(false);
}

void Form1Panel::stopClock()
{
    m_form.Timer1()->stop();
    m_form.TimeDegit(0)->setValue(core::DigitValue{});
    m_form.TimeDegit(1)->setValue(core::DigitValue{});
}

bool Form1Panel::clockVisible() const
{
    // Shown by design, whether or not the panel window is on the screen yet.
    return m_form.TimeDegit(0)->isVisibleTo(&m_form);
}

void Form1Panel::startClock()
{
    m_form.Timer1()->start();
}

void Form1Panel::Option4_Click(std::int16_t index)
{
    m_form.Option4_Click(index);
}

void Form1Panel::setScroll(std::int16_t speed, std::int32_t startWait)
{
    m_form.ChimeiCtl()->setSpeed(speed);
    m_form.ChimeiCtl()->setScrollStartWait(startWait);
}

} // namespace control_panel
