#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace controls {

// The Windows faces the stop-name board draws with.
inline const QString kDotMatrixGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kDotMatrixMincho = QStringLiteral("ＭＳ 明朝");
// The board draws its Gothic with this face where installed (made from a 16 × 16 bitmap, so every
// stroke lands on one dot); elsewhere "ＭＳ ゴシック" is a plain Gothic, readable at any size.
inline const QString kDotFace = QStringLiteral("DotGothic16");

// Maps the Windows faces to installed fonts: "ＭＳ ゴシック" to IPAGothic, "ＭＳ 明朝" to IPAMincho.
// Also the ticket-number row's faces: the numeral face "ハロベル数字平体" to M PLUS 1 (a real bold
// with the full-width digits), "ＭＳ Ｐゴシック" to IPAPGothic.
// Called by the application at start, by the board and by the panel; safe to call more than once.
void installFontSubstitutions();

// The installed fonts those faces need, by the Debian package that brings each, that are not among
// `installed` (font families): without them Japanese text and the ticket numbers draw as empty boxes.
struct MissingFont {
    QString family, package;
};
std::vector<MissingFont> missingFonts(const QStringList &installed);

} // namespace controls
