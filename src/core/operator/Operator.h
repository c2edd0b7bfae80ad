#pragma once

#include "core/operator/Backlight.h"
#include "core/route/Direction.h"
#include "core/route/RouteOperation.h"
#include "core/settings/SettingsRecords.h"
#include "core/tape/TapePlayer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// The operator interface: every action of the operator is one call here, with values, whoever makes
// it (the control panel, the D-Bus service, a game controller). The operator owns the state those
// actions change and reports each change by a signal; its clients show what it reports and never
// read one another. Calls are made from the window thread, through core::InputHold like a click.
namespace core {

struct OperatorPorts {
    FareDisplay &display;
    SoundPlayer &sound;
    TapePlayer &tape;
    Messenger &messenger;
    Clock &clock;
};

// The control panel's controls that an action stands for, as their enabled states go.
enum class OperatorControl {
    RouteEntry, // the entry frames and their リセット
    Step,       // データ送り, データ戻し
    Tape,       // the tape's 送り, 戻し, ■
    Frame6,     // 深夜料金 and the scroll bars
    Clear,      // 表示消去
    Backlight,  // OFF, ON1, ON2
};
// Why a control is not offered now.
enum class Unoffered { NoRoute, DisplayCleared, NoTape };

class Operator : public QObject, public BacklightOwner {
    Q_OBJECT

public:
    Operator(const Options &options, OperatorPorts ports, QObject *parent = nullptr);

    // The control panel's preview, once it exists.
    void attachTicketPreview(TicketPreviewPort *preview) { m_route.setPreview(preview); }

    // リセット with the route and section as entered (digits; leading zeros kept in the route). True
    // when the route was set; a refusal has been told in a message box.
    bool setRoute(const QString &routeText, const QString &sectionText);
    // データ送り / データ戻し.
    void step(Direction direction);
    // The tape's 送り / 戻し: the next or previous line, and the data step its step flag asks for.
    void announce(Direction direction);
    // The tape's ■.
    void stopAnnouncement();
    void setLateNight(bool on);
    // 表示消去 on and off.
    void setDisplayCleared(bool cleared);
    void setBacklight(Backlight mode) override;
    // The stop-name board's scroll speed and pause, each within core::kHScroll1Range.
    void setScroll(std::int16_t speed, std::int32_t pause);

    const RouteState &route() const { return m_route.state(); }
    const StopTable &table() const { return m_route.table(); }
    // The name of the current stop as shown; empty before a route is set.
    QString stopName() const;
    const std::array<DigitValue, kFareSlots + 1> &shown() const { return m_route.shown(); }
    bool lateNight() const { return m_route.lateNight(); }
    bool displayCleared() const { return m_displayCleared; }
    Backlight backlight() const override { return m_backlight; }
    std::int16_t scrollSpeed() const { return m_scrollSpeed; }
    std::int32_t scrollPause() const { return m_scrollPause; }
    // A route setting has succeeded once: from then on 表示消去 is offered.
    bool routeSet() const { return m_routeSet; }
    // The data step is offered once a route has been set, and not while the display is cleared.
    bool steppingEnabled() const { return m_routeSet && !m_displayCleared; }
    // Why the control panel does not offer that control now; nothing when it does. Every client of the
    // operator (the control panel's buttons aside, which are enabled by the signals above) asks this.
    std::optional<Unoffered> unoffered(OperatorControl control) const;
    // Whether a data step that way would move (it is offered and does not stand at that end).
    bool canStep(Direction direction) const;
    const TapePlayer &tape() const { return m_ports.tape; }

Q_SIGNALS:
    // The route state, the fares shown, the stop name or the tape's line may have changed (also when
    // the lamp test lights every slot, during the route setting).
    void displayChanged();
    void lateNightChanged(bool on);
    void displayClearedChanged(bool cleared);
    void backlightChanged(core::Backlight mode);
    // Route set for the first time (true), or the display clear switched.
    void steppingEnabledChanged(bool enabled);
    void scrollChanged(std::int16_t speed, std::int32_t pause);

private:
    OperatorPorts m_ports;
    RouteOperation m_route;
    bool m_routeSet = false;
    bool m_displayCleared = false;
    Backlight m_backlight = Backlight::Off;
    std::int16_t m_scrollSpeed = std::int16_t(kHScroll1Range[0].min);
    std::int32_t m_scrollPause = kHScroll1Range[1].min;
};

} // namespace core
