/*
 * Checks the captions that seirikenRow gives forty ticket labels for a numbering mode, with and
 * without a leading zero, and the number and error texts. A caption without a value leaves its
 * label alone, which differs from blanking it with an empty text. The table samples labels 1, 2,
 * 10 and 40, where the start value, the padding and the end of the count show.
 */
#include "core/seiriken/SeirikenNumbering.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct ModeCase {
    int mode;
    bool zeroPad;
    const char16_t *font;   // label 1
    const char16_t *label1; // nullptr = left alone
    const char16_t *label2;
    const char16_t *label10;
    const char16_t *label40;
};

// Turns an absent caption into a visible word, so that it cannot pass for an empty one; expected
// does the same for nullptr.
QString text(const std::optional<QString> &caption)
{
    return caption ? *caption : QStringLiteral("<unchanged>");
}

QString expected(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QStringLiteral("<unchanged>");
}

} // namespace

TEST(SeirikenRow, NumbersTheTwelveModes)
{
    const char16_t *numeral = u"ハロベル数字平体";
    const char16_t *gothic = u"ＭＳ Ｐゴシック";
    // In modes 2 to 11 label 1 holds a no-ticket text or a blank, in the gothic font. Even modes
    // then start at 1, so label 40 shows 39; odd modes start at 2, so label 40 shows 40.
    const ModeCase table[] = {
        {0, false, numeral, u"１", u"２", u"１０", u"４０"},
        {0, true, numeral, u"０１", u"０２", u"１０", u"４０"},
        {1, false, numeral, u"０", u"１", u"９", u"３９"},
        {1, true, numeral, u"００", u"０１", u"０９", u"３９"},
        {2, false, gothic, u"な し", u"１", u"９", u"３９"},
        {3, false, gothic, u"な し", u"２", u"１０", u"４０"},
        {4, true, gothic, u"無 券", u"０１", u"０９", u"３９"},
        {5, false, gothic, u"無 券", u"２", u"１０", u"４０"},
        {6, false, gothic, u"券なし", u"１", u"９", u"３９"},
        {7, false, gothic, u"券なし", u"２", u"１０", u"４０"},
        {8, false, gothic, u"券無し", u"１", u"９", u"３９"},
        {9, true, gothic, u"券無し", u"０２", u"１０", u"４０"},
        {10, false, gothic, u"", u"１", u"９", u"３９"},
        {11, false, gothic, u"", u"２", u"１０", u"４０"},
        // Beyond the list: label 1 blanked, the numbers left as they were.
        {12, false, gothic, u"", nullptr, nullptr, nullptr},
        // No selection: only the numeral font comes back.
        {-1, false, numeral, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &c : table) {
        const SeirikenRow row = seirikenRow(std::int16_t(c.mode), c.zeroPad);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zeroPad " << c.zeroPad);
        EXPECT_EQ(row.label1Font, QString::fromUtf16(c.font));
        EXPECT_EQ(text(row.captions[1]), expected(c.label1));
        EXPECT_EQ(text(row.captions[2]), expected(c.label2));
        EXPECT_EQ(text(row.captions[10]), expected(c.label10));
        EXPECT_EQ(text(row.captions[40]), expected(c.label40));
        // Labels count from 1, so index 0 stays unused.
        EXPECT_FALSE(row.captions[0].has_value());
    }
}

TEST(SeirikenRow, NoTicketWordsHoldAHalfWidthSpace)
{
    EXPECT_EQ(*seirikenRow(2, false).captions[1], QStringLiteral("な\u0020し"));
    EXPECT_EQ(*seirikenRow(5, false).captions[1], QStringLiteral("無\u0020券"));
}

TEST(SeirikenRow, WritesNumbersFullWidth)
{
    EXPECT_EQ(seirikenNumber(7, false), QStringLiteral("７"));
    EXPECT_EQ(seirikenNumber(7, true), QStringLiteral("０７"));
    EXPECT_EQ(seirikenNumber(0, true), QStringLiteral("００"));
    EXPECT_EQ(seirikenNumber(12, true), QStringLiteral("１２"));
    // The hyphen and the space widen too, not just letters and digits.
    EXPECT_EQ(toFullWidth(u"A-1 z"), QStringLiteral("Ａ－１　ｚ"));
}

TEST(SeirikenRow, ErrorTextNamesCodeDescriptionAndModule)
{
    EXPECT_EQ(seirikenErrorText(7, QStringLiteral("メモリが不足しています。")),
              QStringLiteral("エラーです！\r\n\r\nコード：7\r\n\r\n内容：メモリが不足しています。\r\n\r\n"
                             "モジュール：IniIO-SeirikenNumSet( )"));
}
