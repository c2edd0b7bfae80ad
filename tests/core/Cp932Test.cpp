#include "core/text/Cp932.h"
#include "core/text/Cp932Icu.h"

#include <gtest/gtest.h>

using namespace core::text;

namespace {

// Both members stop at the first zero byte or unit of their literal, so a row cannot hold U+0000.
struct Mapping {
    const char16_t *text;
    QByteArray bytes;
};

} // namespace

TEST(Cp932, MapsCharactersAsWindowsDoes)
{
    const Mapping table[] = {
        {u"～", "\x81\x60"},
        {u"－", "\x81\x7C"},
        {u"①", "\x87\x40"},
        {u"髙", "\xFB\xFC"},
        {u"ｱ", "\xB1"},
        {u"\\", "\x5C"},
        {u"整理券", "\x90\xAE\x97\x9D\x8C\x94"},
    };
    for (const auto &[text, bytes] : table) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ(encodeCp932(s), bytes) << s.toStdString();
        EXPECT_EQ(decodeCp932(bytes), s) << s.toStdString();
    }
    // Full-width backslash is the pair 81 5F, while the plain backslash above is the single byte
    // 5C, so the two stay distinct.
    EXPECT_EQ(decodeCp932("\x81\x5F"), QStringLiteral("＼"));
}

TEST(Cp932, WritesLookAlikesInWindowsFormAndQuestionMarksForTheRest)
{
    // Encoded only: U+301C gives 81 60, the bytes of U+FF5E in the test above, and would decode as
    // that. The emoji is two UTF-16 units but yields one "?".
    const Mapping table[] = {
        {u"〜", "\x81\x60"}, {u"−", "\x81\x7C"}, {u"‖", "\x81\x61"}, {u"¬", "\x81\xCA"},
        {u"¥", "\x5C"},      {u"a😀b", "a?b"},    {u"한", "?"},
    };
    for (const auto &[text, bytes] : table)
        EXPECT_EQ(encodeCp932(QString::fromUtf16(text)), bytes) << QString::fromUtf16(text).toStdString();
}

TEST(Cp932, MeasuresAndSlicesInBytes)
{
    EXPECT_EQ(byteLength(u"系統設定"), 8);
    EXPECT_EQ(byteLength(u"ｱA"), 2);
    // Start counts from 1 and both numbers are bytes: 3 and 4 take bytes 3 to 6, the second and
    // third characters.
    EXPECT_EQ(byteSlice(u"系統設定", 3, 4), QStringLiteral("統設"));
    // A length past the end is clipped, and a start past the end gives an empty text.
    EXPECT_EQ(byteSlice(u"系統設定", 7, 10), QStringLiteral("定"));
    EXPECT_EQ(byteSlice(u"系統設定", 9, 2), QString());
    EXPECT_EQ(byteSlice(u"", 1, 2), QString());
}

TEST(Cp932, ReadsTheNumberAtTheStartOfAText)
{
    // Leading blanks and a sign are accepted, reading stops at the first character that does not
    // fit, and a number too large saturates.
    const std::pair<const char16_t *, qint64> table[] = {
        {u"00012", 12},
        {u"", 0},
        {u"12abc", 12},
        {u"  7", 7},
        {u"-3", -3},
        {u"x1", 0},
        {u"99999999999999999999999", std::numeric_limits<qint64>::max()},
    };
    for (const auto &[text, value] : table)
        EXPECT_EQ(leadingNumber(QString::fromUtf16(text)), value);
}

// Bytes CP932 leaves undefined that Windows still decodes, and the control codes IBM's table
// exchanges: each comes back as Windows reads it and is written back as the same byte, also
// next to double-byte characters whose trail byte is 80.
TEST(Cp932, SingleBytesAndControlCodesRoundTripAsOnWindows)
{
    // In 81 80 80 41 the first 80 is a trail byte and the second stands alone, so the decoder has
    // to follow lead bytes. Literals are split, or spell A as \x41, because a hex escape swallows
    // following hex digits.
    const Mapping table[] = {
        {u"\u0080", "\x80"},
        {u"\uF8F0", "\xA0"},
        {u"\uF8F1", "\xFD"},
        {u"\uF8F2", "\xFE"},
        {u"\uF8F3", "\xFF"},
        {u"\u001A", "\x1A"},
        {u"\u001C", "\x1C"},
        {u"\u007F", "\x7F"},
        {u"\u00F7\u0080A", "\x81\x80\x80\x41"},
        {u"\uF8F1A", "\xFD\x41"},
        {u"a\u001Ab\u001Cc\u007F", "a\x1A"
                                   "b\x1C"
                                   "c\x7F"},
    };
    for (const auto &[text, bytes] : table) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ(decodeCp932(bytes), s) << bytes.toHex().toStdString();
        EXPECT_EQ(encodeCp932(s), bytes) << bytes.toHex().toStdString();
    }
}

// Invisible characters CP932 lacks become "?" like every other such character, one per character;
// only what the file can keep counts as held.
TEST(Cp932, InvisibleCharactersBecomeQuestionMarks)
{
    for (const char16_t *text :
         {u"a\u200Bb", u"a\uFEFFb", u"a\u00ADb", u"a\uFE0Fb", u"a\U000E0100b", u"a🚌b"}) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ(encodeCp932(s), "a?b") << s.toStdString();
        EXPECT_FALSE(cp932CanHold(s)) << s.toStdString();
    }
    // A real "?" counts as held, so the answer cannot come from looking for "?" in the encoded
    // bytes.
    for (const char16_t *text : {u"C:\\運賃\\〜", u"/srv/放送/?", u"①髙ｱ", u"\uF8F0"})
        EXPECT_TRUE(cp932CanHold(QString::fromUtf16(text)));
    for (const char16_t *text : {u"café", u"정류장", u"𠮷野"})
        EXPECT_FALSE(cp932CanHold(QString::fromUtf16(text)));
}

// Converting without ICU's converter gives what it gives, byte for byte: every single byte and byte
// pair (characters, bytes that are none, a lead byte cut off), every character of the Basic
// Multilingual Plane, and texts mixing held characters with what only ICU can say.
TEST(Cp932, TheTablesConvertAsIcuDoes)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        ASSERT_EQ(decodeCp932(one), decodeWithIcu(one)) << b;
        for (int t = 0; t < 256; ++t) {
            const char pair[2] = {char(b), char(t)};
            ASSERT_EQ(decodeCp932(QByteArrayView(pair, 2)), decodeWithIcu(QByteArrayView(pair, 2)))
                << b << " " << t;
        }
    }
    for (int u = 0; u < 0x10000; ++u) {
        const char16_t c = char16_t(u);
        ASSERT_EQ(encodeCp932(QStringView(&c, 1)), encodeWithIcu(QStringView(&c, 1))) << u;
    }
    const QByteArray mixed[] = {"\x90\xAE\x97\x9D\x8C\x94\xFF", "a\x81", "\x81\x20\x8C\x94", "\xB1\x80\xA0"};
    for (const QByteArray &bytes : mixed)
        EXPECT_EQ(decodeCp932(bytes), decodeWithIcu(bytes)) << bytes.toHex().toStdString();
    for (const char16_t *text : {u"整理券😀", u"〜한\u200B", u"ｱ\\"})
        EXPECT_EQ(encodeCp932(QStringView(text)), encodeWithIcu(QStringView(text)));
}
