/*
 * ChimeiProperties are stored in the same DegitLayout container as the digit properties, with
 * defaults left out on saving and put back on loading. Keys match in any case, and numbers are
 * taken as they are found.
 */
#include "core/dotmatrix/ChimeiProperties.h"

#include <gtest/gtest.h>

using namespace core::dotmatrix;
using core::DegitLayout;

TEST(ChimeiProperties, SavesChangedKeysInOrderAndLeavesDefaultsOut)
{
    EXPECT_TRUE(saveChimeiLayout({}).isEmpty());

    ChimeiProperties p;
    p.FontBold = true;
    // Zero is written for BackColor and Appearance, because their defaults are 0x00808080 and 1.
    p.BackColor = 0;
    p.Speed = 200;
    p.Appearance = 0;
    p.ScrollStartWait = 1500; // the default: not written
    const DegitLayout saved = saveChimeiLayout(p);
    QStringList keys;
    for (const auto &[key, value] : saved.entries())
        keys << key;
    EXPECT_EQ(keys, (QStringList{u"BackColor"_qs, u"Speed"_qs, u"Appearance"_qs, u"FontBold"_qs}));
    EXPECT_EQ(loadChimeiLayout(saved), p);
}

TEST(ChimeiProperties, ReadsKeysWithoutCaseAndUnchecked)
{
    DegitLayout layout;
    layout.set(u"forecolor"_qs, std::int64_t{0xFF});
    // A Speed of 0 or a negative wait survives loading, so code that divides by or waits on them
    // must allow for it.
    layout.set(u"SPEED"_qs, std::int64_t{0});
    layout.set(u"ScrollStartWait"_qs, std::int64_t{-5});
    layout.set(u"FontMode"_qs, std::int64_t{-1});
    layout.set(u"FontBold"_qs, std::int64_t{-1});
    // A text that reads as a number is accepted for a numeric key.
    layout.set(u"Mode"_qs, u"2"_qs);
    const ChimeiProperties p = loadChimeiLayout(layout);
    EXPECT_EQ(p.ForeColor, 0xFFu);
    EXPECT_EQ(p.Speed, 0);
    EXPECT_EQ(p.ScrollStartWait, -5);
    EXPECT_EQ(p.FontMode, -1);
    EXPECT_TRUE(p.FontBold);
    EXPECT_EQ(p.Mode, 2);
    EXPECT_EQ(p.BackColor, 0x00808080u);
    EXPECT_EQ(p.Appearance, 1);
}
