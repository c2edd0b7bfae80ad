/*
 * Forwards the control panel's calls to the Form1 it was given, with no state of its own beyond
 * that reference.
 */
#pragma once

#include "control_panel/ControlPanelPorts.h"

namespace panel {
class Form1;
}

namespace control_panel {

// The real panel window behind the control panel's PanelWindow port.
class Form1Panel : public PanelWindow {
public:
    explicit Form1Panel(panel::Form1 &form) : m_form(form) {}

    void setSlotValue(int slot, const core::DigitValue &value) override;
    void lampTest() override;
    void SetChimei(const QString &name) override;
    void setCaption(const QString &caption) override;
    void setWindowEnabled(bool enabled) override;
    QWindow *ownerWindow() override;
    void clearDisplay() override;
    void stopClock() override;
    bool clockVisible() const override;
    void startClock() override;
    void Option4_Click(std::int16_t index) override;
    void setScroll(std::int16_t speed, std::int32_t startWait) override;

private:
    // Held by reference and not owned: the form has to outlive this object, and the adapter cannot
    // be pointed at another form.
    panel::Form1 &m_form;
};

} // namespace control_panel
