/*
 * Chooses glyph, offset and mirroring for one piece by comparing the whole piece, so a piece of
 * two characters is drawn unchanged.
 */
#include "core/dotmatrix/VerticalForm.h"

namespace core::dotmatrix {
namespace {

constexpr char16_t kTransposed[] = u"（）『』〔〕「」［］＜＞｛｝〈〉《》【】～＝→←⇒⇔－";

} // namespace

VerticalForm verticalForm(const QString &piece, qint16 fontMode)
{
    if (piece == u"ー")
        return {QStringLiteral("丨"), 0, 0, false};
    if (piece == u"申" || piece == u"山")
        return {piece, fontMode == 0 ? 1 : 0, 0, false};
    // The size test comes first because front() needs a non-empty string.
    if (piece.size() == 1 && QStringView(kTransposed).contains(piece.front()))
        return {piece, 0, 0, true};
    if (piece == u"。" || piece == u"、")
        return {piece, 10, -10, false};
    return {piece, 0, 0, false};
}

} // namespace core::dotmatrix
