/*
 * Gives the control panel and a real core::Operator one object that plays the panel window, the
 * sound and tape players, the ticket plug-ins and the companion library. services() builds the
 * operator over the fake and hands the same object out in each role, so calls from both sides meet
 * in the one log and a test can check their order across interfaces. Queries answer from public
 * fields or with fixed values. A test steers the fake by setting those fields and the
 * std::function hooks.
 */
#pragma once

#include "control_panel/frmCtl.h"
#include "core/operator/Operator.h"
#include "core/tape/TapePlayer.h"
#include "panel/PanelWindow.h"
#include "platform/TicketPluginLibrary.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingRoutePorts.h"
#include "support/SilentCompanionLibrary.h"

#include <QPainter>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Recording fakes of everything the control panel is given. Every call lands in `ports.log` in
// order, next to what the route operation records there ("SetChimei …", "PlaySnd …", "wait …").
class FakeControlPanelServices : public core::TapePlayer,
                                 public panel::PanelWindow,
                                 public core::SoundPlayer,
                                 public platform::TicketPluginLibrary,
                                 public support::SilentCompanionLibrary {
public:
    // PanelWindow
    void setSlotValue(int slot, const core::DigitValue &value) override { ports.setSlotValue(slot, value); }
    // Forwarded rather than logged here, so the entry has the same form as when the route
    // operation makes the call.
    void lampTest() override { ports.lampTest(); }
    void SetChimei(const QString &name) override { ports.SetChimei(name); }
    void setCaption(const QString &caption) override { log(QStringLiteral("caption ") + caption); }
    // Flags are logged as numbers: true gives "panelEnabled 1".
    void setWindowEnabled(bool enabled) override { log(QStringLiteral("panelEnabled %1").arg(int(enabled))); }
    QWindow *ownerWindow() override { return owner; }
    void ResetAllDegit() override { log(QStringLiteral("ResetAllDegit")); }
    void stopClock() override { log(QStringLiteral("stopClock")); }
    // Follows only the field: startClock() and stopClock() are logged but do not change it.
    bool clockVisible() const override { return clockShown; }
    void startClock() override { log(QStringLiteral("startClock")); }
    void Option4_Click(std::int16_t index) override { log(QStringLiteral("Option4_Click %1").arg(index)); }
    void setScroll(std::int16_t speed, std::int32_t startWait) override
    {
        log(QStringLiteral("scroll %1 %2").arg(speed).arg(startWait));
    }

    // SoundPlayer
    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        ports.PlaySnd(path, channel, wait, pauseMs);
    }
    void CloseAllSnd() override { log(QStringLiteral("CloseAllSnd")); }

    // TapePlayer: the frame is reported as the real tape reports it.
    void LoadTape(const QString &folder, const QString &route) override
    {
        // Recorded before the hook runs, so whatever the hook causes comes later in the log.
        ports.LoadTape(folder, route);
        if (onLoadTape)
            onLoadTape();
    }
    void InitTape() override { log(QStringLiteral("InitTape")); }
    bool TapeAvailable() const override { return tapeAvailable; }
    void TapeNext() override { log(QStringLiteral("TapeNext")); }
    void TapeBack() override { log(QStringLiteral("TapeBack")); }
    int GetTapePos() const override { return 0; }
    std::int16_t GetTapeStepFlag(int) const override { return 0; }
    QString GetTapeText(int) const override { return {}; }
    // Stays false even after setFrameEnabled(true); a listener learns of the change only from the
    // signal.
    bool frameEnabled() const override { return false; }
    bool buttonsEnabled() const override { return false; }
    void StopTape() override { log(QStringLiteral("StopTape")); }
    void ShowTapeAdjust(QWidget *) override { log(QStringLiteral("ShowTapeAdjust")); }
    void ReleaseTape() override { log(QStringLiteral("ReleaseTape")); }
    void setFrameEnabled(bool enabled) override
    {
        log(QStringLiteral("tapeFrame %1").arg(int(enabled)));
        // Emitted after the log entry, so entries made by listeners follow it. With
        // tapeReportsFrame false the tape stays silent, as if the change were never reported.
        if (tapeReportsFrame)
            Q_EMIT frameChanged(enabled, tapeCaption);
    }

    // TicketPluginLibrary
    std::int32_t ZT4_GetPlgInfo(const QString &, core::plugin::PlgInfo &) override { return 0; }
    // Together with the refusal below and the empty company list, this describes a library in
    // which no plug-in can be found.
    std::optional<QString> plgComment(const QString &) override { return std::nullopt; }
    QString plgRefusal(const QString &) override { return QStringLiteral("no file"); }
    QStringList plgCompanies(const QString &) override { return {}; }
    void ZT4_DrawSeiriken(const QString &plugin, QPainter &dc, QString &stopName, QString &date,
                          const QString &time, std::int32_t route, std::int16_t ticket, std::int16_t stop,
                          std::int16_t company) override
    {
        // The four strings fill %1 to %4 in one call, then the numbers take %5 to %8 in turn.
        // Route 12, ticket 3, stop 1 and company 0 end the entry with "|12|3|1|0".
        log(QStringLiteral("draw %1|%2|%3|%4|%5|%6|%7|%8")
                .arg(plugin, stopName, date, time)
                .arg(route)
                .arg(ticket)
                .arg(stop)
                .arg(company));
        // The hook gets the painter and both strings by reference, so it can draw and alter the
        // stop name and date for the caller. The entry above holds the values from before.
        if (onDraw)
            onDraw(dc, stopName, date);
    }

    // CompanionLibrary: the version dialog is the only one the control panel opens.
    void Call_dlg110(QWidget *, std::int32_t mode, const QString &text) override
    {
        // Only the mode goes into the log; the text is kept in versionTexts, where a test can
        // compare it on its own.
        log(QStringLiteral("Call_dlg110 %1").arg(mode));
        versionTexts << text;
    }

    void log(const QString &entry) { ports.log << entry; }

    // The services, with an operator interface of their own over these fakes. An earlier one lives on
    // with the fake: the window it was made for may still be destroyed after this call.
    control_panel::ControlPanelServices services(core::Options &options, core::Messenger &messenger)
    {
        // Moved aside instead of being replaced, which would destroy it while an older window may
        // still refer to it.
        if (op)
            earlierOperators.push_back(std::move(op));
        // The fake fills three of the operator's ports itself, and `ports` the last, so the
        // operator's calls are recorded too.
        op = std::make_unique<core::Operator>(options,
                                              core::OperatorPorts{*this, *this, *this, messenger, ports});
        // The callbacks below capture this, so the fake must outlive the services and any window
        // that holds them.
        return {.options = options,
                .operatorInterface = *op,
                .panel = *this,
                .sound = *this,
                .tape = *this,
                .library = *this,
                .tickets = *this,
                .messenger = messenger,
                .clock = ports,
                .showOptionsDialog =
                    [this] {
                        // Logged before the hook, which may change options or act on the panel as
                        // a user in the dialog would.
                        log(QStringLiteral("options"));
                        if (onOptions)
                            onOptions();
                    },
                .SaveIni = [this](const auto &) { log(QStringLiteral("SaveIni")); },
                .baseName = QStringLiteral("K27"),
                .version = QStringLiteral("4.0.0"),
                .endProgram = [this] { log(QStringLiteral("end")); }};
    }

    // Declared before the operators, so it is destroyed after them and is still there while they
    // are being torn down.
    support::RecordingRoutePorts ports; // the log and the clock
    std::unique_ptr<core::Operator> op;
    std::vector<std::unique_ptr<core::Operator>> earlierOperators;
    QWindow *owner = nullptr;
    bool clockShown = false;
    bool tapeAvailable = true;
    QString tapeCaption = QStringLiteral("音合使用可");
    bool tapeReportsFrame = true;
    QStringList versionTexts;
    // Hooks are optional: an empty one is skipped and only the log entry remains.
    std::function<void()> onLoadTape, onOptions;
    std::function<void(QPainter &, QString &, QString &)> onDraw;
};
