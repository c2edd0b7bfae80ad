/*
 * Characters are turned into masks of lit segments, and size numbers into cell measures and
 * drawing switches. The expected masks are spelled out segment by segment, so a changed digit
 * shape shows up here. Characters without a shape give an empty mask, the same as a blank.
 */
#include "core/digits/SevenSegment.h"

#include <gtest/gtest.h>

#include <bit>

using namespace core;

TEST(SevenSegment, DigitsBlankAndMinus)
{
    // The index is the digit. Some shapes vary between displays: here 6 has its top bar, 9 its
    // bottom bar, and 7 has no upper left segment.
    const std::uint8_t expected[10] = {
        SegA | SegB | SegC | SegD | SegE | SegF,
        SegB | SegC,
        SegA | SegB | SegG | SegE | SegD,
        SegA | SegB | SegG | SegC | SegD,
        SegF | SegG | SegB | SegC,
        SegA | SegF | SegG | SegC | SegD,
        SegA | SegF | SegG | SegE | SegC | SegD,
        SegA | SegB | SegC,
        kAllSegments,
        SegA | SegB | SegC | SegD | SegF | SegG,
    };
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(segmentsOf(QChar(u'0' + d)), expected[d]) << d;
        EXPECT_EQ(segmentsOf(QChar(u'０' + d)), expected[d]) << "full-width " << d;
    }
    EXPECT_EQ(segmentsOf(u' '), 0);
    EXPECT_EQ(segmentsOf(u'-'), SegG);
    EXPECT_EQ(segmentsOf(u'－'), SegG);
}

TEST(SevenSegment, LettersAsADisplayShowsThemAndNothingForTheRest)
{
    // A b C d E F, each different from every digit so a hexadecimal reading is unambiguous.
    const char16_t letters[] = u"AbCdEF";
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t s = segmentsOf(letters[i]);
        // Demanding four segments rules out the empty mask, which would also differ from every
        // digit and pass the loop below.
        EXPECT_GE(std::popcount(s), 4) << i;
        for (char16_t d = u'0'; d <= u'9'; ++d)
            EXPECT_NE(s, segmentsOf(d)) << i;
    }
    EXPECT_EQ(segmentsOf(u'E'), SegA | SegD | SegE | SegF | SegG);
    // "b" is the 6 without its top bar SegA, which is what keeps the two apart.
    EXPECT_EQ(segmentsOf(u'b'), SegC | SegD | SegE | SegF | SegG);
    for (char16_t c : {u'円', u'.', u'\0', u'#', u'%'})
        EXPECT_EQ(segmentsOf(c), 0) << int(c);
}

TEST(SevenSegment, SizeClassesAndRenderingSwitches)
{
    const struct {
        int degitSize, width, height;
    } table[] = {{0, 13, 20}, {1, 17, 26}, {2, 19, 29}, {3, 11, 15}, {7, 13, 20}, {-1, 13, 20}};
    // Class 3 is the smallest cell, so sizes do not rise with the number. The values 7 and -1,
    // outside 0 to 3, get the cell of class 0.
    for (const auto &row : table) {
        EXPECT_EQ(degitCell(row.degitSize).width, row.width) << row.degitSize;
        EXPECT_EQ(degitCell(row.degitSize).height, row.height) << row.degitSize;
    }
    EXPECT_FALSE(renderingSwitches(true, 4).degitBold);
    EXPECT_EQ(renderingSwitches(false, 4).charExtra, 1);
    EXPECT_TRUE(renderingSwitches(false, 10).degitBold);
    EXPECT_EQ(renderingSwitches(false, 0).charExtra, 0);
}
