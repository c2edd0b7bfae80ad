/*
 * The face for a piece of text is chosen in two steps: cp932Code turns the first character into a
 * signed 16-bit code, and fontFaceFor compares that code with fixed bounds according to the mode.
 * Double-byte codes come out negative, which decides on which side of a bound they fall.
 */
#include "core/dotmatrix/FontRule.h"

#include <QString>

#include <gtest/gtest.h>

using namespace core::dotmatrix;

TEST(FontRule, CodeIsTheSignedCp932Value)
{
    struct Case {
        const char16_t *text;
        int k;
    };
    // 亜 is 0x889F, or 34975, and 34975 - 65536 = -30561. Single bytes stay positive, even 0xB1.
    // Only the first character counts, and an empty text gives 0.
    const Case table[] = {
        {u"", 0},
        {u"A", 65},
        {u"AB", 65},
        {u"ｱ", 0xB1},
        {u"亜", -30561},
        {u"０", -32177},
        {u"ｚ", -32102},
        {u"あ", 0x82A0 - 0x10000},
        {u"丨", 0xFA68 - 0x10000},
        {u"髙", 0xFBFC - 0x10000},
        {u"한", '?'},
    };
    for (const Case &c : table)
        EXPECT_EQ(cp932Code(QString::fromUtf16(c.text)), c.k) << QString::fromUtf16(c.text).toStdString();
}

TEST(FontRule, ChoosesTheFaceByModeAndCode)
{
    constexpr FontFace G = FontFace::Gothic, M = FontFace::Mincho;
    // codes: single-byte "A", kana "あ", last code before kanji, first kanji "亜", full-width "０", "ｚ",
    // the codes just outside the full-width alphanumerics
    const qint16 codes[] = {65, 0x82A0 - 0x10000, -30562, -30561, -32177, -32102, -32178, -32101};
    struct Case {
        qint16 mode;
        FontFace faces[8];
    };
    // Mode 2 gives Gothic from -30561 upwards, so "A" with 65 lands on the kanji side; mode 3 is
    // its reverse. Mode 4 gives Gothic from -32177 to -32102, both ends included. Modes 5 and -1
    // behave like 0.
    const Case table[] = {
        {0, {G, G, G, G, G, G, G, G}},  {1, {M, M, M, M, M, M, M, M}}, {2, {G, M, M, G, M, M, M, M}},
        {3, {M, G, G, M, G, G, G, G}},  {4, {M, M, M, M, G, G, M, M}}, {5, {G, G, G, G, G, G, G, G}},
        {-1, {G, G, G, G, G, G, G, G}},
    };
    for (const Case &c : table)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(fontFaceFor(codes[i], c.mode), c.faces[i]) << "mode " << c.mode << " code " << codes[i];
}
