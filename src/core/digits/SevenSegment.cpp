/*
 * Maps characters to segment bit masks and gives the cell sizes and rendering switches a field
 * needs. A character is first folded from its full-width form to ASCII, then resolved as a digit
 * by index, as a minus sign, or by a search of the letter table. A result of 0 means nothing is
 * lit, which covers blanks as well as characters without a pattern. The functions depend only on
 * their arguments and constant tables, so they can be called in any order.
 */
#include "core/digits/SevenSegment.h"

namespace core {

namespace {

// Indexed by the digit itself, so the order of the rows is fixed. 9, for example, is every segment
// but the lower left: 0x7F without 0x10 gives 0x6F. The letter table reuses the rows for 0 and 5,
// so this one must come first.
constexpr std::uint8_t kDigits[10] = {
    SegA | SegB | SegC | SegD | SegE | SegF, // 0
    SegB | SegC,                             // 1
    SegA | SegB | SegD | SegE | SegG,        // 2
    SegA | SegB | SegC | SegD | SegG,        // 3
    SegB | SegC | SegF | SegG,               // 4
    SegA | SegC | SegD | SegF | SegG,        // 5
    SegA | SegC | SegD | SegE | SegF | SegG, // 6
    SegA | SegB | SegC,                      // 7
    kAllSegments,                            // 8
    SegA | SegB | SegC | SegD | SegF | SegG, // 9
};

// Upper and lower case have separate entries because the lookup is exact and some pairs differ,
// such as C and c.
struct Glyph {
    char16_t character;
    std::uint8_t segments;
};

// Letters and signs as seven-segment displays show them.
constexpr Glyph kLetters[] = {
    {u'A', std::uint8_t(SegA | SegB | SegC | SegE | SegF | SegG)},
    {u'a', std::uint8_t(SegA | SegB | SegC | SegE | SegF | SegG)},
    {u'B', std::uint8_t(SegC | SegD | SegE | SegF | SegG)},
    {u'b', std::uint8_t(SegC | SegD | SegE | SegF | SegG)},
    {u'C', std::uint8_t(SegA | SegD | SegE | SegF)},
    {u'c', std::uint8_t(SegD | SegE | SegG)},
    {u'D', std::uint8_t(SegB | SegC | SegD | SegE | SegG)},
    {u'd', std::uint8_t(SegB | SegC | SegD | SegE | SegG)},
    {u'E', std::uint8_t(SegA | SegD | SegE | SegF | SegG)},
    {u'e', std::uint8_t(SegA | SegD | SegE | SegF | SegG)},
    {u'F', std::uint8_t(SegA | SegE | SegF | SegG)},
    {u'f', std::uint8_t(SegA | SegE | SegF | SegG)},
    {u'G', std::uint8_t(SegA | SegC | SegD | SegE | SegF)},
    {u'g', std::uint8_t(SegA | SegC | SegD | SegE | SegF)},
    {u'H', std::uint8_t(SegB | SegC | SegE | SegF | SegG)},
    {u'h', std::uint8_t(SegC | SegE | SegF | SegG)},
    {u'I', std::uint8_t(SegE | SegF)},
    {u'i', std::uint8_t(SegE)},
    {u'J', std::uint8_t(SegB | SegC | SegD | SegE)},
    {u'j', std::uint8_t(SegB | SegC | SegD | SegE)},
    {u'L', std::uint8_t(SegD | SegE | SegF)},
    {u'l', std::uint8_t(SegD | SegE | SegF)},
    {u'N', std::uint8_t(SegC | SegE | SegG)},
    {u'n', std::uint8_t(SegC | SegE | SegG)},
    {u'O', std::uint8_t(kDigits[0])},
    {u'o', std::uint8_t(SegC | SegD | SegE | SegG)},
    {u'P', std::uint8_t(SegA | SegB | SegE | SegF | SegG)},
    {u'p', std::uint8_t(SegA | SegB | SegE | SegF | SegG)},
    {u'Q', std::uint8_t(SegA | SegB | SegC | SegF | SegG)},
    {u'q', std::uint8_t(SegA | SegB | SegC | SegF | SegG)},
    {u'R', std::uint8_t(SegE | SegG)},
    {u'r', std::uint8_t(SegE | SegG)},
    {u'S', std::uint8_t(kDigits[5])},
    {u's', std::uint8_t(kDigits[5])},
    {u'T', std::uint8_t(SegD | SegE | SegF | SegG)},
    {u't', std::uint8_t(SegD | SegE | SegF | SegG)},
    {u'U', std::uint8_t(SegB | SegC | SegD | SegE | SegF)},
    {u'u', std::uint8_t(SegC | SegD | SegE)},
    {u'Y', std::uint8_t(SegB | SegC | SegD | SegF | SegG)},
    {u'y', std::uint8_t(SegB | SegC | SegD | SegF | SegG)},
    {u'_', std::uint8_t(SegD)},
    {u'=', std::uint8_t(SegD | SegG)},
    {u'"', std::uint8_t(SegB | SegF)},
    {u'\'', std::uint8_t(SegB)},
    {u'[', std::uint8_t(SegA | SegD | SegE | SegF)},
    {u']', std::uint8_t(SegA | SegB | SegC | SegD)},
};

std::uint8_t letterSegments(char16_t c)
{
    for (const Glyph &g : kLetters)
        if (g.character == c)
            return g.segments;
    return 0;
}

} // namespace

std::uint8_t segmentsOf(QChar c)
{
    char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') // full-width digits
        u = char16_t(u - u'０' + u'0');
    // The full-width minus and the mathematical minus sign both light the middle bar, as the ASCII
    // hyphen does.
    if (u == u'－' || u == u'−')
        u = u'-';
    if (u >= u'0' && u <= u'9')
        return kDigits[u - u'0'];
    if (u == u'-')
        return SegG;
    return letterSegments(u);
}

// Sizes do not grow with the number: class 3 is the smallest cell, below class 0.
DegitCell degitCell(int degitSize)
{
    switch (degitSize) {
    case 1:
        return {17, 26};
    case 2:
        return {19, 29};
    case 3:
        return {11, 15};
    default:
        return {13, 20};
    }
}

RenderingSwitches renderingSwitches(bool windows9xPlatform, int majorVersion)
{
    // The extra pixel is taken from the glyph, not added to the cell: at cell width 13 the painter
    // lays the glyph out in 12.
    if (windows9xPlatform || majorVersion == 4)
        return {false, 1};
    return {true, 0};
}

} // namespace core
