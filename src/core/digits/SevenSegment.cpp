#include "core/digits/SevenSegment.h"

namespace core {

namespace {

constexpr std::uint8_t kDigits[10] = {
    SegA | SegB | SegC | SegD | SegE | SegF,         // 0
    SegB | SegC,                                     // 1
    SegA | SegB | SegD | SegE | SegG,                // 2
    SegA | SegB | SegC | SegD | SegG,                // 3
    SegB | SegC | SegF | SegG,                       // 4
    SegA | SegC | SegD | SegF | SegG,                // 5
    SegA | SegC | SegD | SegE | SegF | SegG,         // 6
    SegA | SegB | SegC,                              // 7
    kAllSegments,                                    // 8
    SegA | SegB | SegC | SegD | SegF | SegG,         // 9
};

std::uint8_t letterSegments(char16_t c)
{
    switch (c) {
    case u'A': case u'a': return SegA | SegB | SegC | SegE | SegF | SegG;
    case u'B': case u'b': return SegC | SegD | SegE | SegF | SegG;
    case u'C': return SegA | SegD | SegE | SegF;
    case u'c': return SegD | SegE | SegG;
    case u'D': case u'd': return SegB | SegC | SegD | SegE | SegG;
    case u'E': case u'e': return SegA | SegD | SegE | SegF | SegG;
    case u'F': case u'f': return SegA | SegE | SegF | SegG;
    case u'G': case u'g': return SegA | SegC | SegD | SegE | SegF;
    case u'H': return SegB | SegC | SegE | SegF | SegG;
    case u'h': return SegC | SegE | SegF | SegG;
    case u'I': return SegE | SegF;
    case u'i': return SegE;
    case u'J': case u'j': return SegB | SegC | SegD | SegE;
    case u'L': case u'l': return SegD | SegE | SegF;
    case u'N': case u'n': return SegC | SegE | SegG;
    case u'O': return kDigits[0];
    case u'o': return SegC | SegD | SegE | SegG;
    case u'P': case u'p': return SegA | SegB | SegE | SegF | SegG;
    case u'Q': case u'q': return SegA | SegB | SegC | SegF | SegG;
    case u'R': case u'r': return SegE | SegG;
    case u'S': case u's': return kDigits[5];
    case u'T': case u't': return SegD | SegE | SegF | SegG;
    case u'U': return SegB | SegC | SegD | SegE | SegF;
    case u'u': return SegC | SegD | SegE;
    case u'Y': case u'y': return SegB | SegC | SegD | SegF | SegG;
    case u'_': return SegD;
    case u'=': return SegD | SegG;
    case u'"': return SegB | SegF;
    case u'\'': return SegB;
    case u'[': return SegA | SegD | SegE | SegF;
    case u']': return SegA | SegB | SegC | SegD;
    default: return 0;
    }
}

}  // namespace

std::uint8_t segmentsOf(QChar c)
{
    char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')  // full-width digits
        u = char16_t(u - u'０' + u'0');
    if (u == u'－' || u == u'−')
        u = u'-';
    if (u >= u'0' && u <= u'9')
        return kDigits[u - u'0'];
    if (u == u'-')
        return SegG;
    return letterSegments(u);
}

DegitCell degitCell(int degitSize)
{
    switch (degitSize) {
    case 1: return {17, 26};
    case 2: return {19, 29};
    case 3: return {11, 15};
    default: return {13, 20};
    }
}

RenderingSwitches renderingSwitches(bool windows9xPlatform, int majorVersion)
{
    if (windows9xPlatform || majorVersion == 4)
        return {false, 1};
    return {true, 0};
}

}  // namespace core
