/*
 * Holds the wording the control panel shows or hands to assistive tools, so that a text can be
 * changed without touching the code that lays out controls. The constants are inline, which makes
 * all source files that include them share one object for each text. Arrays are indexed by the
 * number of the control they belong to, so their order matters as much as their words. Some texts
 * are pieces or patterns, completed by the code that uses them.
 */
#pragma once

#include <QString>

#include <array>

// The control panel's own texts, in one place.
namespace control_panel::texts {

inline const QString kCaption = QStringLiteral("集中操作盤");
inline const QString kPanelCaptionPrefix = QStringLiteral("ミトラ - 型番:");

// Closing.
inline const QString kCloseQuestion = QStringLiteral("ミトラを終了しますか？");
inline const QString kCloseTitle = QStringLiteral("ミトラの終了確認");

// Stepping, display clear, tape.
inline const QString kCheck1 = QStringLiteral("表示消去");
// Index 0 steps back and index 1 steps forward; the two Command2 tool tips further down follow the
// same split.
inline const std::array<QString, 2> kCommand2{QStringLiteral("データ戻し"), QStringLiteral("データ送り")};
inline const QString kTapeUnavailable = QStringLiteral("音合使用不可");
inline const QString kTapeBack = QStringLiteral("戻し");
inline const QString kTapeNext = QStringLiteral("送り");
inline const QString kTapeStop = QStringLiteral("■");
inline const QString kTapeSet = QStringLiteral("調整");

// Backlight.
inline const QString kFrame2 = QStringLiteral("バックライト");
// The order is off, ON1, ON2, and kTipOption4 must keep the same order or a button would explain
// its neighbour.
inline const std::array<QString, 3> kOption4{QStringLiteral("OFF"), QStringLiteral("ON1"),
                                             QStringLiteral("ON2")};

// Scroll settings and the late-night switch.
inline const std::array<QString, 2> kLabel3{QStringLiteral("ｽｸﾛｰﾙ速度"), QStringLiteral("ｽｸﾛｰﾙ間隔")};
inline const std::array<QString, 2> kLabel1{QStringLiteral("1"), QStringLiteral("0")};
inline const QString kCheck2 = QStringLiteral("深夜料金");

inline const QString kCommand4 = QStringLiteral("設定...");
inline const QString kCommand8 = QStringLiteral("ﾊﾞｰｼﾞｮﾝ");

// Ticket preview.
inline const QString kPreviewClosed = QStringLiteral(">>");
inline const QString kPreviewOpen = QStringLiteral("<<");
// The captions are named for the state and the tips for the action, so the tip about opening
// belongs with the closed caption ">>".
inline const QString kPreviewOpenTip = QStringLiteral("整理券プレビューを開きます");
inline const QString kPreviewHideTip = QStringLiteral("整理券プレビューを隠します");
inline const QString kLabel4 = QStringLiteral("整理券プレビュー");
// In Qt the ampersand makes C the mnemonic key and is not itself shown.
inline const QString kMnuHideCopy = QStringLiteral("コピー(&C)");

// Route entry.
inline const QString kReset = QStringLiteral("リセット");
// Serves both as a key's caption and as the first part of the route lists' accessible names, so a
// change here reaches both.
inline const QString kKeyRoute = QStringLiteral("系統");
inline const QString kKeySection = QStringLiteral("区間");
inline const QString kSeparator = QStringLiteral("-");
inline const QString kLabel5 = QStringLiteral("系統設定");
inline const QString kLabel6 = QStringLiteral("系　統");
inline const QString kLabel7 = QStringLiteral("区間");
// What assistive tools call the digit lists (by route or section and position) and the company list.
inline const QString kDigitListName = QStringLiteral("%1 %2桁目");
inline const QString kCombo1Name = QStringLiteral("整理券の会社");

// The version text; the year range ends with the current year.
inline const QString kVersionModel = QStringLiteral("型番：");
inline const QString kVersionNumber = QStringLiteral("バージョン：");
inline const QString kVersionDistributor = QStringLiteral("発売元：ソルテア");
// The trailing space separates the notice from the year put after it.
inline const QString kVersionDeveloper = QStringLiteral("開発元：ソルテア Copyright (C) ");
inline constexpr int kFirstYear = 2026;

// Tool tips of the keyboard shortcuts (the keys themselves are in frmCtl).
inline const QString kTipCommand2Back = QStringLiteral("前の停留所へ戻します");
inline const QString kTipCommand2Next = QStringLiteral("次の停留所へ送ります");
inline const QString kTipCheck1 = QStringLiteral("パネルの表示を消去／再表示します");
inline const QString kTipTapeBack = QStringLiteral("前の放送を流します");
inline const QString kTipTapeNext = QStringLiteral("次の放送を流します");
inline const QString kTipTapeStop = QStringLiteral("放送を止めます");
inline const std::array<QString, 3> kTipOption4{QStringLiteral("バックライトを消します"),
                                                QStringLiteral("バックライト ON1"),
                                                QStringLiteral("バックライト ON2")};
// Opens a full-width bracket that kShortcutTail closes, with the key's name between them.
inline const QString kShortcutLead = QStringLiteral("（ショートカット: ");
inline const QString kShortcutTail = QStringLiteral("）");

} // namespace control_panel::texts
