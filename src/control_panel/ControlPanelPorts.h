#pragma once

#include "core/route/RoutePorts.h"

#include <QString>

#include <cstdint>

class QWidget;
class QWindow;

// What the control panel needs of the other windows and services. main.cpp passes the real ones
// (Form1Panel, AudioSoundChannels, AudioTape); tests pass recording fakes.
namespace control_panel {

// The fare display panel Form1 as the control panel drives it.
class PanelWindow : public core::FareDisplay {
public:
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The panel's window, which owns the control panel's (so it stays off the task bar); may be null.
    virtual QWindow *ownerWindow() = 0;
    virtual void clearDisplay() = 0;       // ResetDegit(False) on Degit(1) … Degit(40)
    virtual void stopClock() = 0;          // Timer1 stopped, TimeDegit(0) and TimeDegit(1) empty
    virtual bool clockVisible() const = 0; // TimeDegit(0) visible
    virtual void startClock() = 0;
    virtual void Option4_Click(std::int16_t index) = 0;
    // ChimeiCtl's Speed and ScrollStartWait.
    virtual void setScroll(std::int16_t speed, std::int32_t startWait) = 0;
};

class SoundChannels : public core::SoundPlayer {
public:
    virtual void CloseAllSnd() = 0;
};

// The announcement tape. It reports the state of the frame grpM_Tape back through frmCtl's
// setTapeFrame… operations.
class AnnouncementTape : public core::TapeLoader {
public:
    virtual void InitTape() = 0;
    virtual bool TapeAvailable() const = 0;
    // "送り" and "戻し"; each follows the step flag of the line reached with the data step itself.
    virtual void TapeNext() = 0;
    virtual void TapeBack() = 0;
    virtual void StopTape() = 0;
    virtual void ShowTapeAdjust(QWidget *owner) = 0;
    virtual void ReleaseTape() = 0;
    // The display clear disables the frame and its release enables it when TapeAvailable.
    virtual void setFrameEnabled(bool enabled) = 0;
};

} // namespace control_panel
