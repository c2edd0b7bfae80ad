#pragma once

#include "control_panel/ControlPanelPorts.h"

namespace audio {
class AnnouncementTape;
}

namespace control_panel {

class frmCtl;

// The announcement tape behind the control panel's AnnouncementTape port.
class AudioTape : public AnnouncementTape {
public:
    explicit AudioTape(audio::AnnouncementTape &tape) : m_tape(tape) {}

    // Before the control panel is shown: the tape's frame state goes to grpM_Tape, and a line's
    // step flag to the control panel's data step.
    void attach(frmCtl &controlPanel);

    void LoadTape(const QString &folder, const QString &route) override;
    void InitTape() override;
    bool TapeAvailable() const override;
    void TapeNext() override;
    void TapeBack() override;
    void StopTape() override;
    void ShowTapeAdjust(QWidget *owner) override;
    void ReleaseTape() override;
    void setFrameEnabled(bool enabled) override;

private:
    audio::AnnouncementTape &m_tape;
};

} // namespace control_panel
