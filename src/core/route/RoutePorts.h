#pragma once

#include "core/digits/DigitValue.h"
#include "core/route/StopTable.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// The narrow interfaces through which the route operation reaches the windows, the sounds,
// the tape and time. The windows implement them; tests use recording fakes.
namespace core {

// The fare display panel as the operator drives it: the forty fare slots, the stop-name board, the
// clock, the backlight and the board's scroll.
class FareDisplay {
public:
    virtual ~FareDisplay() = default;
    virtual void setSlotValue(int slot, const DigitValue &value) = 0; // Degit(slot).Value, slot 1…40
    virtual void lampTest() = 0;                                      // ResetDegit(True) on slots 1…40
    virtual void ResetAllDegit() = 0;                                 // ResetDegit(False) on slots 1…40
    virtual void SetChimei(const QString &name) = 0;
    virtual void stopClock() = 0;          // Timer1 stopped, TimeDegit(0) and TimeDegit(1) empty
    virtual bool clockVisible() const = 0; // TimeDegit(0) visible
    virtual void startClock() = 0;
    // The panel picture and the ticket-number colour of backlight mode Index (0 OFF, 1 ON1, 2 ON2).
    virtual void Option4_Click(std::int16_t Index) = 0;
    // ChimeiCtl's Speed and ScrollStartWait.
    virtual void setScroll(std::int16_t speed, std::int32_t startWait) = 0;
};

// The four sound channels, each holding one sound at a time. S1: route setting, keypad and digit
// lists; S2: the data step and the tape's "戻し"; S3: the tape's "送り"; S4 is only ever closed.
namespace channel {
inline const QString S1 = QStringLiteral("S1");
inline const QString S2 = QStringLiteral("S2");
inline const QString S3 = QStringLiteral("S3");
inline const QString S4 = QStringLiteral("S4");
} // namespace channel

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) = 0;
    // At exit: every channel closed, its sound stopped.
    virtual void CloseAllSnd() = 0;
};

class TapeLoader {
public:
    virtual ~TapeLoader() = default;
    virtual void LoadTape(const QString &folder, const QString &route) = 0;
};

// The ticket of the stop shown, as the preview's plug-in prints it.
struct TicketPreview {
    const StopRecord &stop; // its name, and the ticket number issued there in Column[0]
    std::int16_t row = 0;   // the stop's 1-based row
    std::int32_t routeNo = 0;
    QString date; // as the date mode gives it
    QString time;
};

// The ticket preview of the control panel.
class TicketPreviewPort {
public:
    virtual ~TicketPreviewPort() = default;
    // Redraws the preview for this ticket and returns the stop name as the plug-in left it.
    virtual QString drawTicketPreview(const TicketPreview &ticket) = 0;
};

// Time, and a wait that keeps painting while user input waits until it is over.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void wait(int ms) = 0;
    virtual void yieldToPaint() = 0;
};

} // namespace core
