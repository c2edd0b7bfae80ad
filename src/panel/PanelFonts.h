#pragma once

namespace panel {

// Maps the Windows font names of the ticket-number row to installed fonts: the numeral face
// "ハロベル数字平体" to a bold-capable face with full-width digits, "ＭＳ Ｐゴシック" to IPAPGothic.
// Safe to call more than once.
void installPanelFontSubstitutions();

}  // namespace panel
