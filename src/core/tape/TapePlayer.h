#pragma once

#include "core/route/RoutePorts.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QWidget;

namespace core {

// The announcement tape as the control panel drives it: the route setting loads it, the four
// buttons of grpM_Tape move along it. The tape owns the frame's state (enabled, caption, buttons)
// and reports every change; the window only shows what it is told.
class TapePlayer : public QObject, public TapeLoader {
    Q_OBJECT
public:
    using QObject::QObject;

    // At control panel load: decides TapeAvailable for the whole run.
    virtual void InitTape() = 0;
    virtual bool TapeAvailable() const = 0;
    // "送り" and "戻し": one line on or back, its sound and its speech. The caller looks at the
    // step flag of the line reached, also when the move stopped at an end.
    virtual void TapeNext() = 0;
    virtual void TapeBack() = 0;
    virtual int GetTapePos() const = 0;
    // 0 and an empty text when pos is outside 1 … TapeCount.
    virtual std::int16_t GetTapeStepFlag(int pos) const = 0;
    virtual QString GetTapeText(int pos) const = 0;
    // grpM_Tape and its buttons as last reported.
    virtual bool frameEnabled() const = 0;
    virtual bool buttonsEnabled() const = 0;
    virtual void StopTape() = 0;
    virtual void ShowTapeAdjust(QWidget *owner) = 0;
    virtual void ReleaseTape() = 0;
    // The display clear disables the frame; its release enables it when TapeAvailable.
    virtual void setFrameEnabled(bool enabled) = 0;

Q_SIGNALS:
    // grpM_Tape: enabled and its caption; its four buttons keep their state inside a disabled frame.
    void frameChanged(bool enabled, const QString &caption);
    void buttonsEnabledChanged(bool enabled);
};

} // namespace core
