#include "core/text/Cp932.h"

#include <gtest/gtest.h>

using namespace core::text;

namespace {

struct Mapping {
    const char16_t *text;
    QByteArray bytes;
};

}  // namespace

TEST(Cp932, MapsCharactersAsWindowsDoes)
{
    const Mapping table[] = {
        {u"～", "\x81\x60"}, {u"－", "\x81\x7C"}, {u"①", "\x87\x40"}, {u"髙", "\xFB\xFC"},
        {u"ｱ", "\xB1"},      {u"\\", "\x5C"},     {u"整理券", "\x90\xAE\x97\x9D\x8C\x94"},
    };
    for (const auto &[text, bytes] : table) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ(encodeCp932(s), bytes) << s.toStdString();
        EXPECT_EQ(decodeCp932(bytes), s) << s.toStdString();
    }
    EXPECT_EQ(decodeCp932("\x81\x5F"), QStringLiteral("＼"));
}

TEST(Cp932, WritesLookAlikesInWindowsFormAndQuestionMarksForTheRest)
{
    const Mapping table[] = {
        {u"〜", "\x81\x60"}, {u"−", "\x81\x7C"}, {u"‖", "\x81\x61"},
        {u"¬", "\x81\xCA"},  {u"¥", "\x5C"},     {u"a😀b", "a?b"}, {u"한", "?"},
    };
    for (const auto &[text, bytes] : table)
        EXPECT_EQ(encodeCp932(QString::fromUtf16(text)), bytes) << QString::fromUtf16(text).toStdString();
}

TEST(Cp932, MeasuresAndSlicesInBytes)
{
    EXPECT_EQ(byteLength(u"系統設定"), 8);
    EXPECT_EQ(byteLength(u"ｱA"), 2);
    EXPECT_EQ(byteSlice(u"系統設定", 3, 4), QStringLiteral("統設"));
    EXPECT_EQ(byteSlice(u"系統設定", 7, 10), QStringLiteral("定"));
    EXPECT_EQ(byteSlice(u"系統設定", 9, 2), QString());
    EXPECT_EQ(byteSlice(u"", 1, 2), QString());
}

TEST(Cp932, ReadsTheNumberAtTheStartOfAText)
{
    const std::pair<const char16_t *, qint64> table[] = {
        {u"00012", 12}, {u"", 0}, {u"12abc", 12}, {u"  7", 7}, {u"-3", -3}, {u"x1", 0},
        {u"99999999999999999999999", std::numeric_limits<qint64>::max()},
    };
    for (const auto &[text, value] : table)
        EXPECT_EQ(leadingNumber(QString::fromUtf16(text)), value);
}
