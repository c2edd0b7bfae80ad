#pragma once

#include "platform/BgrColour.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// The control panel's designed faces, colours and labels, shared by the window's parts.
namespace control_panel {

// Designed point sizes at 96 dots per inch, so the layout in pixels holds on any screen.
QFont vbFont(const QString &family, qreal points, bool bold = false);

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");

inline const QColor kBlack = platform::toQColor(0x00000000);
inline const QColor kWhite = platform::toQColor(0x00FFFFFF);
inline const QColor kYellow = platform::toQColor(0x0000FFFF);
inline const QColor kKeyGrey = platform::toQColor(0x00E0E0E0);
inline const QColor kTapeGrey = platform::toQColor(0x00969696);
inline const QColor kOrange = platform::toQColor(0x000080FF);
inline const QColor kLightOrange = platform::toQColor(0x0080C0FF);
inline const QColor kDarkBlue = platform::toQColor(0x00800000);
inline const QColor kPaleYellow = platform::toQColor(0x00C0FFFF);

// A plain-text label at `place`; a valid `background` fills it.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                  const QColor &textColour, const QColor &background = QColor());

// A label's single border: a sunken edge that shows on the black window.
void singleBorder(QLabel *label);

} // namespace control_panel
