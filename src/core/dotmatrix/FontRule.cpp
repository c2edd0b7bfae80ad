/*
 * Picks the typeface for a cell by comparing its first character's CP932 code, as a signed 16-bit
 * number, with fixed bounds. The code must come from cp932Code(), since the bounds are shifted by
 * 65536 in the same way.
 */
#include "core/dotmatrix/FontRule.h"

#include "core/text/Cp932.h"

namespace core::dotmatrix {
namespace {

constexpr int kFirstKanji = 0x889F - 0x10000; // −30561: the kanji of Shift_JIS begin here
constexpr int kFirstAlnum = 0x824F - 0x10000; // −32177: full-width "０"
constexpr int kLastAlnum = 0x829A - 0x10000;  // −32102: full-width "ｚ"

} // namespace

qint16 cp932Code(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // A surrogate pair is encoded whole; half of one is no character.
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QByteArray bytes = text::encodeCp932(text.first(first));
    if (bytes.isEmpty())
        return 0;
    if (bytes.size() == 1)
        return qint16(quint8(bytes[0]));
    return qint16(quint16(quint8(bytes[0]) << 8 | quint8(bytes[1])));
}

FontFace fontFaceFor(qint16 k, qint16 fontMode)
{
    // Single-byte codes, 0 to 255, also lie above this bound: "A" (65) gets Gothic under 2 and
    // Mincho under 3.
    const bool kanji = k >= kFirstKanji;
    switch (fontMode) {
    case 1:
        return FontFace::Mincho;
    case 2:
        return kanji ? FontFace::Gothic : FontFace::Mincho;
    case 3:
        return kanji ? FontFace::Mincho : FontFace::Gothic;
    case 4:
        return k >= kFirstAlnum && k <= kLastAlnum ? FontFace::Gothic : FontFace::Mincho;
    default:
        return FontFace::Gothic;
    }
}

} // namespace core::dotmatrix
