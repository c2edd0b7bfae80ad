#pragma once

#include <QChar>

#include <cstdint>

// Seven-segment glyphs as data: which segments a character lights, and the cell of each size class.
// The painter turns these into shapes; tests check them without painting.
namespace core {

enum Segment : std::uint8_t {
    SegA = 1 << 0, // top
    SegB = 1 << 1, // upper right
    SegC = 1 << 2, // lower right
    SegD = 1 << 3, // bottom
    SegE = 1 << 4, // lower left
    SegF = 1 << 5, // upper left
    SegG = 1 << 6, // middle
};
inline constexpr std::uint8_t kAllSegments = 0x7F;
inline constexpr Segment kSegments[7] = {SegA, SegB, SegC, SegD, SegE, SegF, SegG};

// The segments lit for a character: digits, blank and minus, and the letters a seven-segment display
// can show (A b C d E F H L ...); full-width digits and minus as their ASCII forms; anything else none.
std::uint8_t segmentsOf(QChar c);

// One digit position of a size class, in logical pixels (15 twips to the pixel).
struct DegitCell {
    int width;
    int height;
};

// DegitSize 1, 2, 3 have their own classes; every other value is class 0.
DegitCell degitCell(int degitSize);

// The two rendering switches, fixed when a field is created: legacy Windows 9x platforms (or major
// version 4) drew thin digits with one extra pixel after each; every other platform bold with none.
struct RenderingSwitches {
    bool degitBold = true;
    int charExtra = 0;
};
RenderingSwitches renderingSwitches(bool windows9xPlatform, int majorVersion);

} // namespace core
