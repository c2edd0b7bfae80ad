#pragma once

#include "core/messages/Messenger.h"
#include "core/options/Options.h"
#include "core/route/RoutePorts.h"
#include "core/route/RouteState.h"
#include "core/route/StopTable.h"

#include <QString>

#include <optional>

// Setting a route, stepping through its stops and putting each stop on the displays.
namespace core {

struct RoutePorts {
    FareDisplay &display;
    SoundPlayer &sound;
    TapeLoader &tape;
    ControlPanelSide &controlPanel;
    Messenger &messenger;
    Clock &clock;
};

class RouteOperation {
public:
    RouteOperation(const Options &options, RoutePorts ports) : m_options(options), m_ports(ports) {}

    void Command1_Click(int index); // route setting: 0 = lists, 1 = keypad
    void Command2_Click(int index); // data step: 0 = back, 1 = forward
    void DispData(int nIndex);      // redisplay of StopTable row nIndex

    const RouteState &state() const { return m_state; }
    const StopTable &table() const { return m_table; }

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
};

} // namespace core
