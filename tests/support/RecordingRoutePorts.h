#pragma once

#include "core/route/RoutePorts.h"
#include "support/RecordingMessenger.h"

#include <QStringList>

#include <array>

namespace support {

// One recording fake for every port of the route operation. `log` keeps the calls in order as
// short texts ("PlaySnd chime.wav S1 0 0", "LoadTape tp/ 12", "wait 3000", …); `slots` the last
// value of each fare slot.
class RecordingRoutePorts : public core::FareDisplay,
                            public core::SoundPlayer,
                            public core::TapeLoader,
                            public core::ControlPanelSide,
                            public core::Clock {
public:
    void setSlotValue(int slot, const core::DigitValue &value) override;
    void lampTest() override;
    void SetChimei(const QString &name) override;
    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override;
    void CloseAllSnd() override { log << QStringLiteral("CloseAllSnd"); }
    void LoadTape(const QString &folder, const QString &route) override;
    QString routeEntry(int index) const override { return route[size_t(index)]; }
    QString sectionEntry(int index) const override { return section[size_t(index)]; }
    bool lateNight() const override { return lateNightTicked; }
    void enableStepping() override;
    QString drawTicketPreview(const core::TicketPreview &ticket) override;
    QDateTime now() const override { return clockNow; }
    void wait(int ms) override;
    void yieldToPaint() override;

    // Calls whose text starts with `prefix`.
    QStringList calls(const QString &prefix) const;

    std::array<QString, 2> route{}, section{};
    bool lateNightTicked = false;
    QDateTime clockNow{QDate(2026, 1, 5), QTime(9, 30)};
    std::array<core::DigitValue, 41> slots{};
    QStringList log;
    // The tickets the preview was given, as "row|name|ticket|route|date|time"; a non-empty
    // `previewRename` is appended to the name the preview returns.
    QStringList tickets;
    QString previewRename;
};

QString describe(const core::DigitValue &value);

} // namespace support
