#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

// Windows are designed in twips and the settings file keeps window positions in twips: 15 to the pixel
// at 96 dots per inch.
namespace core {

inline constexpr int kTwipsPerPixel = 15;

// Twips to the nearest pixel, alike on both sides of zero (15 is odd, so there is no tie). A designed
// place or size lands on the pixel nearest its design; a position saved by toTwips comes back exactly,
// and one saved at another resolution lands on the nearest pixel. Truncating would shrink sizes and
// pull places towards zero, which for negative places is the other way.
constexpr int fromTwips(int twips)
{
    // In 64 bits, so that the farthest places a file can hold convert too.
    const std::int64_t t = twips, half = kTwipsPerPixel / 2;
    return int(t >= 0 ? (t + half) / kTwipsPerPixel : -((half - t) / kTwipsPerPixel));
}

constexpr QPoint fromTwips(QPoint twips)
{
    return {fromTwips(twips.x()), fromTwips(twips.y())};
}

// A designed place and size.
constexpr QRect fromTwips(int x, int y, int width, int height)
{
    return {fromTwips(x), fromTwips(y), fromTwips(width), fromTwips(height)};
}

constexpr QRect fromTwips(const QRect &twips)
{
    return fromTwips(twips.x(), twips.y(), twips.width(), twips.height());
}

// Exact: a pixel is a whole number of twips.
constexpr std::int32_t toTwips(int pixels)
{
    return std::int32_t(pixels) * kTwipsPerPixel;
}

} // namespace core
