/*
 * Each piece of a name gets the form it takes in vertical writing: a glyph, an offset and a flag
 * for transposing. The table shows one or more examples of each treatment, and a sweep over the
 * 16-bit characters then guards the size of the transposed set.
 */
#include "core/dotmatrix/VerticalForm.h"

#include <gtest/gtest.h>

using namespace core::dotmatrix;

TEST(VerticalForm, TurnsMovesAndReplacesAsInVerticalWriting)
{
    struct Case {
        const char16_t *piece;
        qint16 fontMode;
        const char16_t *glyph;
        int dx, dy;
        bool transposed;
    };
    // The long vowel mark is replaced by an upright stroke instead of being transposed. 申 and 山
    // move by 1 in font mode 0 but not in 1 or -1. Half-width forms such as "-", "(" and "ｰ" are
    // left as they are.
    const Case table[] = {
        {u"ー", 0, u"丨", 0, 0, false},    {u"ー", 3, u"丨", 0, 0, false},    {u"申", 0, u"申", 1, 0, false},
        {u"山", 0, u"山", 1, 0, false},    {u"山", 1, u"山", 0, 0, false},    {u"申", -1, u"申", 0, 0, false},
        {u"。", 0, u"。", 10, -10, false}, {u"、", 2, u"、", 10, -10, false}, {u"（", 0, u"（", 0, 0, true},
        {u"→", 0, u"→", 0, 0, true},       {u"－", 0, u"－", 0, 0, true},     {u"～", 0, u"～", 0, 0, true},
        {u"⇔", 4, u"⇔", 0, 0, true},       {u"】", 0, u"】", 0, 0, true},     {u"駅", 0, u"駅", 0, 0, false},
        {u"AB", 0, u"AB", 0, 0, false},    {u"-", 0, u"-", 0, 0, false},      {u"(", 0, u"(", 0, 0, false},
        {u"ｰ", 0, u"ｰ", 0, 0, false},
    };
    for (const Case &c : table) {
        const QString piece = QString::fromUtf16(c.piece);
        const VerticalForm f = verticalForm(piece, c.fontMode);
        EXPECT_EQ(f.glyph, QString::fromUtf16(c.glyph)) << piece.toStdString();
        EXPECT_EQ(f.dx, c.dx) << piece.toStdString();
        EXPECT_EQ(f.dy, c.dy) << piece.toStdString();
        EXPECT_EQ(f.transposed, c.transposed) << piece.toStdString();
    }
}

TEST(VerticalForm, TransposesExactlyTheTwentySevenCharacters)
{
    int transposed = 0;
    // The bound is below 0xFFFF because a 16-bit counter would wrap and never end with "<=". Lone
    // surrogates are not characters and are skipped.
    for (char16_t c = 0x20; c < 0xFFFF; ++c) {
        if (QChar(c).isSurrogate())
            continue;
        if (verticalForm(QString(QChar(c)), 0).transposed)
            ++transposed;
    }
    // The count notices a character added or dropped, but not one exchanged for another; the table
    // above pins six of them by name.
    EXPECT_EQ(transposed, 27);
}
