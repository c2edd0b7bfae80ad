/*
 * Checks the conversion between twips and pixels at 15 twips to a pixel, for single numbers,
 * points and rectangles. Rounding goes to the nearest pixel and mirrors around zero. As 15 is odd,
 * no whole number of twips lies exactly halfway.
 */
#include "core/units/Twips.h"

#include <gtest/gtest.h>

#include <limits>

using core::fromTwips;
using core::toTwips;

TEST(Twips, RoundToTheNearestPixelOnBothSidesOfZero)
{
    // At the limits, adding 7 before dividing would overflow an int. The largest int leaves a
    // remainder of 7 and rounds toward zero; the smallest leaves -8 and rounds away from it, hence
    // the extra -1.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const struct {
        int twips, pixels;
    } table[] = {
        {0, 0},    {7, 0},          {8, 1},          {14, 1},           {15, 1},
        {22, 1},   {23, 2},         {833, 56},       {1500, 100},       {1508, 101},
        {-7, 0},   {-8, -1},        {-15, -1},       {-22, -1},         {-23, -2},
        {-60, -4}, {-30000, -2000}, {-30008, -2001}, {kMax, kMax / 15}, {kMin, kMin / 15 - 1},
    };
    for (const auto &[twips, pixels] : table)
        EXPECT_EQ(fromTwips(twips), pixels) << twips;
}

TEST(Twips, APlaceSavedInTwipsComesBackOnItsPixel)
{
    // Only this direction is exact: 1508 twips become 101 pixels, which are 1515 twips.
    for (int pixels = -5000; pixels <= 5000; ++pixels)
        ASSERT_EQ(fromTwips(toTwips(pixels)), pixels);
    EXPECT_EQ(toTwips(-4), -60);
    EXPECT_EQ(fromTwips(QPoint(1508, -22)), QPoint(101, -1));
}

TEST(Twips, ADesignedRectangleKeepsItsOwnSize)
{
    // Each side on its own: a rounded place plus a rounded size, not a rounded far corner.
    EXPECT_EQ(fromTwips(30, -60, 1995, 2625), QRect(2, -4, 133, 175));
    EXPECT_EQ(fromTwips(90, 45, 1250, 833), QRect(6, 3, 83, 56));
    // Rounding the far corner would give another width: 7 + 22 = 29 rounds to 2, and 2 - 0 is 2,
    // not 1.
    EXPECT_EQ(fromTwips(QRect(7, 8, 22, 23)), QRect(0, 1, 1, 2));
}
