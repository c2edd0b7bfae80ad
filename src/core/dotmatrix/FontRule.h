#pragma once

#include <QStringView>

// Which of the board's two faces draws a cell, chosen from the CP932 code of its first character.
namespace core::dotmatrix {

enum class FontFace { Gothic, Mincho };

// k: the CP932 code of the text's first character as a signed 16-bit number: 0…255 for a
// single-byte character, lead × 256 + trail − 65536 (negative) for a double-byte one; 0 when empty.
// A character CP932 cannot hold counts as "?".
qint16 cp932Code(QStringView text);

// fontMode is the board's `FontMode`; values other than 1…4 act as 0 (all Gothic).
FontFace fontFaceFor(qint16 k, qint16 fontMode);

} // namespace core::dotmatrix
