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
                            public core::TicketPreviewPort,
                            public core::Clock {
public:
    void setSlotValue(int slot, const core::DigitValue &value) override;
    void lampTest() override;
    void ResetAllDegit() override;
    void SetChimei(const QString &name) override;
    void stopClock() override { log << QStringLiteral("stopClock"); }
    bool clockVisible() const override { return clockShown; }
    void startClock() override { log << QStringLiteral("startClock"); }
    void Option4_Click(std::int16_t Index) override { log << QStringLiteral("Option4_Click %1").arg(Index); }
    void setScroll(std::int16_t speed, std::int32_t startWait) override
    {
        log << QStringLiteral("setScroll %1 %2").arg(speed).arg(startWait);
    }
    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override;
    void CloseAllSnd() override { log << QStringLiteral("CloseAllSnd"); }
    void LoadTape(const QString &folder, const QString &route) override;
    QString drawTicketPreview(const core::TicketPreview &ticket) override;
    QDateTime now() const override { return clockNow; }
    void wait(int ms) override;
    void yieldToPaint() override;

    // Calls whose text starts with `prefix`.
    QStringList calls(const QString &prefix) const;

    bool clockShown = false;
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
