#pragma once

#include <QString>

// The panel window's own texts, in one place.
namespace panel::texts {

inline const QString kDesignedCaption = QStringLiteral("Form2"); // replaced by the control panel

// Backlight switch failures (Option4_Click).
inline const QString kBacklightErrorTitle = QStringLiteral("エラー");
inline const QString kBacklightErrorHead = QStringLiteral("エラーです。\r\n\r\nエラーコード：");
inline const QString kBacklightInternal = QStringLiteral(
    "\u3000内部的なエラーです。ソルテアへ報告してください。エラー場所：frmCtl.Option4_Click()");
inline const QString kBacklightFileNotFound =
    QStringLiteral("\u3000画像ファイルが見つからないか、指定している場所が不正です。");
inline const QString kBacklightDevice = QStringLiteral("\u3000デバイスエラーもしくは準備が出来ていません。");
inline const QString kBacklightBadPicture =
    QStringLiteral("\u3000指定した画像の内容が不正です。この部分では扱えません。");

// The view menu of the panel.
inline const QString kZoomItem = QStringLiteral("%1倍で表示");
inline const QString kFullScreenMenu = QStringLiteral("全画面表示");
inline const QString kFullScreenItem = QStringLiteral("%1 (%2×%3)");
inline const QString kWindowItem = QStringLiteral("ウィンドウに戻す");

// Descriptions of the errors SeirikenNumSet may report.
inline const QString kOutOfMemory = QStringLiteral("メモリが不足しています。");
inline const QString kInternalError = QStringLiteral("内部エラーです。");

} // namespace panel::texts
