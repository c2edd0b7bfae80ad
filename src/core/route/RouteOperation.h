#pragma once

#include "core/messages/Messenger.h"
#include "core/options/Options.h"
#include "core/route/Direction.h"
#include "core/route/FareSlots.h"
#include "core/route/RoutePorts.h"
#include "core/route/RouteState.h"
#include "core/route/StopTable.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// Setting a route, stepping through its stops and putting each stop on the displays.
namespace core {

struct RoutePorts {
    FareDisplay &display;
    SoundPlayer &sound;
    TapeLoader &tape;
    Messenger &messenger;
    Clock &clock;
    TicketPreviewPort *preview = nullptr; // none: the stop names stay as the fare file has them
};

class RouteOperation {
public:
    RouteOperation(const Options &options, RoutePorts ports) : m_options(options), m_ports(ports) {}

    // The route setting (リセット) with the entry's route text and section text. True when the route
    // was set and its first stop shown.
    bool setRoute(const QString &routeText, const QString &sectionText);
    // The data step; false when it stopped at an end and did nothing.
    bool step(Direction direction);
    void DispData(int nIndex); // redisplay of StopTable row nIndex
    // 表示消去: the stop name and every fare slot blanked.
    void clearDisplay();

    // 深夜料金: doubles the fares from the next redisplay on.
    void setLateNight(bool on) { m_lateNight = on; }
    bool lateNight() const { return m_lateNight; }
    void setPreview(TicketPreviewPort *preview) { m_ports.preview = preview; }
    // Told when the lamp test lights the slots, before the route setting's wait.
    void setLampTestReport(std::function<void()> report) { m_lampTestReport = std::move(report); }

    const RouteState &state() const { return m_state; }
    const StopTable &table() const { return m_table; }
    // What each fare slot 1…40 was last given ([0] unused); empty after a display clear.
    const std::array<DigitValue, kFareSlots + 1> &shown() const { return m_shown; }

    // The fare file path: folder + route part + ".hy3", and the route part alone ("00012" → "12").
    static QString routePart(const QString &routeText);
    static QString fareFilePath(const QString &folder, const QString &routeText);
    // A folder with the separator appended when it is not empty and does not end with one.
    static QString withSeparator(const QString &folder);

    static inline const QString kMissingRoute = QStringLiteral("指定した系統のデータがありません...");
    static inline const QString kEmptyRoute =
        QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    static inline const QString kSectionTooLarge =
        QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    static inline const QString kNotAFile = QStringLiteral("%1 はファイルではありません。");
    static inline const QString kTooLarge =
        QStringLiteral("%1 は運賃データではありません（%2 バイトは運賃データとして大きすぎます）。");
    static inline const QString kStopNameBoardTitle = QStringLiteral("系統設定");
    static constexpr int kLampTestMs = 3000;

private:
    bool LoadFareFile();
    void fail(const QString &text);
    void show(int slot, const DigitValue &value);
    // The route text's number for the ticket, 0 when empty.
    std::int32_t routeNumber() const;
    // The ticket's date for a ticket printed at `now`, as the date mode asks.
    QString ticketDate(const QDateTime &now) const;
    // The step sound chosen by the options for the stop reached; nothing for a silent step.
    std::optional<QString> stepSound(int row) const;
    // The slot or column (1-based) that a list index names, nothing for no selection.
    static std::optional<int> listItem(int listIndex, int items);

    const Options &m_options;
    RoutePorts m_ports;
    RouteState m_state;
    StopTable m_table;
    bool m_lateNight = false;
    std::function<void()> m_lampTestReport;
    std::array<DigitValue, kFareSlots + 1> m_shown{};
};

} // namespace core
