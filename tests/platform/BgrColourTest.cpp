/*
 * Checks that platform::toQColor and platform::fromQColor undo each other between 0x00BBGGRR
 * numbers and QColor, as with 0x000080FF for red FF, green 80 and blue 00.
 */
#include "platform/BgrColour.h"

#include <gtest/gtest.h>

TEST(BgrColour, RedSitsInTheLowByteBothWays)
{
    const struct {
        core::Colour bgr;
        QColor colour;
    } table[] = {
        {0x00000000, QColor(0, 0, 0)},          {0x000000FF, QColor(0xFF, 0, 0)},
        {0x0000FF00, QColor(0, 0xFF, 0)},       {0x00FF0000, QColor(0, 0, 0xFF)},
        {0x000080FF, QColor(0xFF, 0x80, 0x00)}, {0x00C0FFFF, QColor(0xFF, 0xFF, 0xC0)},
    };
    // QColor compares alpha too, so the first check also holds toQColor to opaque colours.
    for (const auto &[bgr, colour] : table) {
        EXPECT_EQ(platform::toQColor(bgr), colour) << std::hex << bgr;
        EXPECT_EQ(platform::fromQColor(colour), bgr) << std::hex << bgr;
    }
    // The unused top byte changes nothing, and a colour's alpha is not kept.
    EXPECT_EQ(platform::toQColor(0xFF123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(platform::fromQColor(QColor(0x56, 0x34, 0x12, 0x80)), 0x00123456u);
}
