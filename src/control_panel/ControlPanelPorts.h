#pragma once

#include "core/route/RoutePorts.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QWidget;

// What the control panel needs of the other windows and services. main.cpp passes the real ones
// (the adapters in this folder); tests pass recording fakes.
namespace control_panel {

// The fare display panel Form1 as the control panel drives it.
class PanelWindow : public core::FareDisplay {
public:
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void clearDisplay() = 0;  // ResetDegit(False) on Degit(1) … Degit(40)
    virtual void stopClock() = 0;     // Timer1 stopped, TimeDegit(0) and TimeDegit(1) empty
    virtual bool clockVisible() const = 0;  // TimeDegit(0) visible
    virtual void startClock() = 0;
    virtual void Option4_Click(int index) = 0;
    // ChimeiCtl's Speed and ScrollStartWait.
    virtual void setScroll(std::int16_t speed, std::int32_t startWait) = 0;
};

class SoundChannels : public core::SoundPlayer {
public:
    virtual void CloseAllSnd() = 0;
};

// The announcement tape. InitTape and LoadTape set the tape frame through TapeFrame.
class AnnouncementTape : public core::TapeLoader {
public:
    virtual void InitTape() = 0;
    virtual bool TapeAvailable() const = 0;
    // The two steps follow a line's step flag with the data step themselves.
    virtual void TapeNext() = 0;
    virtual void TapeBack() = 0;
    virtual void StopTape() = 0;
    virtual void ShowTapeAdjust(QWidget *owner) = 0;
    virtual void ReleaseTape() = 0;
};

// The options dialog frmOption, shown modally: returns when it has been closed.
class OptionsWindow {
public:
    virtual ~OptionsWindow() = default;
    virtual void showModal() = 0;
};

// mdlIniIo's save, the last step before the program ends.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual void SaveIni() = 0;
};

// The ticket plug-in's draw call: the plug-in at `plugin` draws the ticket into `picture`, and may
// rewrite the stop-name and date buffers.
class TicketDrawer {
public:
    virtual ~TicketDrawer() = default;
    virtual void ZT4_DrawSeiriken(const QString &plugin, QImage &picture, QString &stopName, QString &date,
                                  const QString &time, std::int32_t route, std::int16_t ticket, std::int16_t stop,
                                  std::int16_t company) = 0;
};

}  // namespace control_panel
