#include "core/digits/DigitFormat.h"

#include <gtest/gtest.h>

using core::DigitFormat;
using core::DigitValue;
using core::formatDigits;

namespace {

struct Case {
    DigitValue value;
    std::int16_t zeroMode, fillZero, shift;
    const char16_t *lit;
};

void expectTable(std::initializer_list<Case> cases, std::int16_t keta = 4)
{
    int row = 0;
    for (const Case &c : cases) {
        const QString s = formatDigits(c.value, DigitFormat{c.zeroMode, c.fillZero, c.shift, keta});
        EXPECT_EQ(s, QString::fromUtf16(c.lit)) << "row " << row << " gave \"" << s.toStdString() << '"';
        ++row;
    }
}

} // namespace

TEST(DigitFormat, ExampleTable)
{
    expectTable({
        {230, 0, 0, 0, u"230"},
        {230, 0, 0, 1, u"230 "},
        {7, 0, 3, 1, u"007 "},
        {0, 0, 0, 0, u""},
        {0, 1, 0, 0, u"0"},
        {-1, 2, 0, 0, u"0"},
        {-1, 0, 0, 0, u"-1"},
        {12345, 0, 0, 0, u"2345"},
        {QStringLiteral(" "), 0, 0, 0, u" "},
        {QStringLiteral(" "), 3, 4, 0, u" "},
    });
}

TEST(DigitFormat, ZeroSubstitutionForZeroMinusOneAndEmpty)
{
    const DigitValue empty = std::monostate{};
    const DigitValue emptyText = QString();
    expectTable({
        // ZeroMode 0: 0 and empty show nothing, -1 stays.
        {0, 0, 0, 0, u""},
        {empty, 0, 0, 0, u""},
        {emptyText, 0, 0, 0, u""},
        {-1, 0, 0, 0, u"-1"},
        // ZeroMode 1: 0 and empty show "0".
        {empty, 1, 0, 0, u"0"},
        {emptyText, 1, 0, 0, u"0"},
        {-1, 1, 0, 0, u"-1"},
        // ZeroMode 2: -1 first shows "0", then 0 and empty show nothing.
        {0, 2, 0, 0, u""},
        {empty, 2, 0, 0, u""},
        {emptyText, 2, 0, 0, u""},
        // ZeroMode 3: -1, 0 and empty all show "0".
        {-1, 3, 0, 0, u"0"},
        {0, 3, 0, 0, u"0"},
        {empty, 3, 0, 0, u"0"},
        {emptyText, 3, 0, 0, u"0"},
        // Below 0 (and unchecked values above 3): no substitution.
        {0, -1, 0, 0, u"0"},
        {-1, -1, 0, 0, u"-1"},
        {empty, -1, 0, 0, u""},
        {0, 9, 0, 0, u"0"},
        // Other values are never substituted.
        {5, 0, 0, 0, u"5"},
        {5, 3, 0, 0, u"5"},
    });
}

TEST(DigitFormat, ZeroFillingOnlyTouchesNumbers)
{
    expectTable({
        {QString(), 1, 2, 0, u"00"},              // "" becomes 0, then two digits
        {-7, 0, 3, 0, u"-007"},                   // the sign stays in front
        {QStringLiteral("12"), 0, 4, 0, u"0012"}, // a text that reads as a number
        {QStringLiteral("2.5"), 0, 2, 0, u"03"},  // rounded half away from zero
        {QStringLiteral(" "), 0, 2, 0, u" "},     // a blank is not a number
        {QStringLiteral("A1"), 0, 3, 0, u"A1"},
        {QStringLiteral("inf"), 0, 3, 0, u"inf"},
        {1234, 0, 2, 0, u"1234"},               // at least, never cut by the fill
        {7, 0, 4, 1, u"007 "},                  // fill then shift, then the last four
        {QStringLiteral("12"), 0, 0, 0, u"12"}, // no fill leaves a text as it is
        {12, 0, -3, 0, u"12"},                  // a negative fill adds no zeros
    });
}

TEST(DigitFormat, KeepsTheLastKetaCharacters)
{
    expectTable(
        {{12345, 0, 0, 0, u"2345"}, {230, 0, 0, 3, u"0   "}, {QStringLiteral("ABCDEF"), 0, 0, 0, u"CDEF"}});
    expectTable({{-12, 0, 0, 0, u"2"}, {-12, 0, 0, 1, u" "}}, 1);
    expectTable({{QStringLiteral("123456789012345678"), 0, 0, 0, u"456789012345678"}}, 15);
    // Keta 0 or below (only ever from an unchecked saved layout) shows nothing.
    expectTable({{230, 0, 0, 0, u""}}, 0);
    expectTable({{230, 0, 0, 0, u""}}, -3);
}

TEST(DigitFormat, ReadsAsNumber)
{
    double d = 0;
    EXPECT_TRUE(core::readsAsNumber(u" -12.5 ", &d));
    EXPECT_EQ(d, -12.5);
    for (const char16_t *text : {u"", u" ", u"1,000", u"12a", u"nan", u"inf", u"--1"})
        EXPECT_FALSE(core::readsAsNumber(QStringView(text))) << QString::fromUtf16(text).toStdString();
}
