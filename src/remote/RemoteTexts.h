#pragma once

#include <QString>

// The D-Bus service's error names and texts, in one place.
namespace remote::texts {

inline const QString kErrorBusy = QStringLiteral("org.k27.FareDisplay1.Error.Busy");
inline const QString kErrorNotAccepted = QStringLiteral("org.k27.FareDisplay1.Error.NotAccepted");
inline const QString kErrorAtEnd = QStringLiteral("org.k27.FareDisplay1.Error.AtEnd");
inline const QString kErrorUnknownRoute = QStringLiteral("org.k27.FareDisplay1.Error.UnknownRoute");
inline const QString kErrorRefused = QStringLiteral("org.k27.FareDisplay1.Error.Refused");
inline const QString kErrorInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

inline const QString kBusy = QStringLiteral("K27 has a dialog open (%1): close it first");
inline const QString kNoRoute = QStringLiteral("%1 is not offered before a route has been set");
inline const QString kCleared = QStringLiteral("%1 is not offered while the display is cleared (表示消去)");
inline const QString kNoTape =
    QStringLiteral("the announcement tape is not available now (no tape loaded, speech "
                   "unavailable or the display cleared)");
inline const QString kAtLast = QStringLiteral("already at the last stop (%1 of %2)");
inline const QString kAtFirst = QStringLiteral("already at the first stop");
inline const QString kBadRoute = QStringLiteral("the route must be 1 to 5 digits, not \"%1\"");
inline const QString kBadSection = QStringLiteral("the section must be 1 to 300, not %1");
inline const QString kNoFareFile = QStringLiteral("there is no route %1 (no fare file %2)");
inline const QString kUnreadable = QStringLiteral("route %1 cannot be read (%2)");
inline const QString kEmptyRoute = QStringLiteral("route %1 has no stops");
inline const QString kSectionPast = QStringLiteral("section %1 is past route %2, whose sections are 1 to %3");
inline const QString kRefused = QStringLiteral("K27 refused route %1: its message box says why");
inline const QString kNothingEntered = QStringLiteral("no route has been entered yet: use SetRoute");
inline const QString kBadBacklight = QStringLiteral("the backlight is off, on1 or on2, not \"%1\"");
inline const QString kBadScroll =
    QStringLiteral("the scroll speed is 1 to 2000 and the pause 0 to 3000, not %1 and %2");

inline const QString kStep = QStringLiteral("データ送り");
inline const QString kBack = QStringLiteral("データ戻し");
inline const QString kClear = QStringLiteral("表示消去");
inline const QString kReset = QStringLiteral("リセット");
inline const QString kLateNight = QStringLiteral("深夜料金");
inline const QString kScroll = QStringLiteral("ｽｸﾛｰﾙ");
inline const QString kBacklight = QStringLiteral("バックライト");

inline const QString kNoBus = QStringLiteral("no D-Bus session bus (%1)");
inline const QString kNameTaken = QStringLiteral("the name %1 is taken by another K27 on this session bus");
inline const QString kNoObject = QStringLiteral("the object %1 cannot be put on the bus (%2)");

} // namespace remote::texts
