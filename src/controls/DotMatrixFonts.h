#pragma once

#include <QString>

namespace controls {

// The Windows faces the stop-name board draws with.
inline const QString kDotMatrixGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kDotMatrixMincho = QStringLiteral("ＭＳ 明朝");

// Maps the board's Windows faces to installed fonts: Gothic to DotGothic16 (drawn from a 16 × 16
// bitmap, so every stroke lands on one dot) with IPAGothic behind it, Mincho to IPAMincho.
// Called by the application at start and by the board itself; safe to call more than once.
void installFontSubstitutions();

} // namespace controls
