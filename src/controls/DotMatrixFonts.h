#pragma once

#include <QString>

namespace controls {

// The Windows faces the stop-name board draws with.
inline const QString kDotMatrixGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kDotMatrixMincho = QStringLiteral("ＭＳ 明朝");

// Maps the board's Windows faces to installed fonts: Gothic to DotGothic16 (drawn from a 16 × 16
// bitmap, so every stroke lands on one dot) with IPAGothic behind it, Mincho to IPAMincho.
// Also the ticket-number row's faces: the numeral face "ハロベル数字平体" to M PLUS 1 (a real bold
// with the full-width digits), "ＭＳ Ｐゴシック" to IPAPGothic.
// Called by the application at start, by the board and by the panel; safe to call more than once.
void installFontSubstitutions();

} // namespace controls
