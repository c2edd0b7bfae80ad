/*
 * DegitProperties are saved to a DegitLayout, a list of keys and values, and loaded back. Saving
 * leaves out whatever equals its default, and loading fills those gaps with the defaults again, so
 * a round trip gives equal properties. Range checks are not part of loading, so odd values reach
 * whoever uses the result.
 */
#include "core/digits/DegitProperties.h"

#include <gtest/gtest.h>

using namespace core;
using namespace Qt::StringLiterals;

TEST(DegitLayout, DefaultsAreNotWrittenAndKeysKeepTheirOrder)
{
    EXPECT_TRUE(saveDegitLayout(DegitProperties{}).isEmpty());

    // Assigned in a different order from the one expected below: the key order comes from saving,
    // not from the assignments.
    DegitProperties p;
    p.BackColor = 0x000000FF;
    p.Shift = 1;
    p.BaseForeColor = 1;
    p.Value = QStringLiteral("1");
    p.UserSet = false;
    p.Keta = 2;
    const DegitLayout layout = saveDegitLayout(p);
    QStringList keys;
    for (const auto &[key, value] : layout.entries())
        keys << key;
    EXPECT_EQ(keys, (QStringList{u"BaseForeColor"_s, u"Shift"_s, u"Keta"_s, u"Value"_s, u"UserSet"_s,
                                 u"BackColor"_s}));
    EXPECT_EQ(loadDegitLayout(layout), p);
}

TEST(DegitLayout, KeysMatchWithoutRegardToCase)
{
    DegitLayout layout;
    layout.set(u"shift"_s, std::int64_t{1});
    layout.set(u"VALUE"_s, u"1"_s);
    layout.set(u"SHIFT"_s, std::int64_t{2}); // replaces, does not add
    EXPECT_EQ(layout.entries().size(), 2u);
    const DegitProperties p = loadDegitLayout(layout);
    EXPECT_EQ(p.Shift, 2);
    // The text "1" stays a text and does not turn into the number 1.
    EXPECT_EQ(p.Value, DigitValue(u"1"_s));
    // Keta was never set, so its default 4 appears.
    EXPECT_EQ(p.Keta, 4);
}

TEST(DegitLayout, LoadingTakesValuesUncheckedAndKeepsTheirKind)
{
    DegitLayout layout;
    layout.set(u"Keta"_s, std::int64_t{0});
    layout.set(u"ZeroMode"_s, std::int64_t{9});
    layout.set(u"Shift"_s, std::int64_t{70000}); // too large for 16 bits: saturates
    layout.set(u"DegitSize"_s, u"big"_s);        // wrong kind: the default
    // UserSet is true by default, so the false expected below shows that the number 0 was read as
    // a flag.
    layout.set(u"UserSet"_s, std::int64_t{0});
    const DegitProperties p = loadDegitLayout(layout);
    EXPECT_EQ(p.Keta, 0);
    EXPECT_EQ(p.ZeroMode, 9);
    EXPECT_EQ(p.Shift, 32767);
    EXPECT_EQ(p.DegitSize, 0);
    EXPECT_FALSE(p.UserSet);

    // An empty value is kept as empty, not folded into the default 0.
    DegitProperties blank;
    // An empty value and an empty text are different kinds of DigitValue, and each has to come
    // back as itself.
    blank.Value = std::monostate{};
    EXPECT_EQ(loadDegitLayout(saveDegitLayout(blank)).Value, DigitValue(std::monostate{}));
    blank.Value = QString();
    EXPECT_EQ(loadDegitLayout(saveDegitLayout(blank)).Value, DigitValue(QString()));
}
