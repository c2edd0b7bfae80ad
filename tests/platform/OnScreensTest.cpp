#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A window 300 × 200 against a desk of two 1920 × 1080 heads, then against the left head alone.
TEST(OnScreens, WindowComesWhollyOntoTheHeadItOverlapsMostOrTheNearest)
{
    const QList<QRect> two{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, one{{0, 0, 1920, 1080}};
    const QSize size(300, 200);
    const struct {
        QList<QRect> heads;
        QPoint saved, placed;
    } cases[] = {
        {two, {2200, 100}, {2200, 100}},  // wholly on the right head: kept
        {one, {2200, 100}, {1620, 100}},  // that head gone: the nearest, the height kept
        {one, {3000, 700}, {1620, 700}},  // far off to the right
        {one, {1800, 1000}, {1620, 880}}, // partly off the corner
        {one, {-500, -40}, {0, 0}},       // off to the top left
        {two, {1800, 100}, {1920, 100}},  // across the seam, more on the right head
        {two, {1700, 100}, {1620, 100}},  // across the seam, more on the left head
        {one, {100, 60}, {100, 60}},      // on the screen: kept
        {{}, {5000, 5000}, {5000, 5000}}, // no screens known: left alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::onScreens(QRect(c.saved, size), c.heads), QRect(c.placed, size))
            << "saved at " << c.saved.x() << "," << c.saved.y() << " on " << c.heads.size() << " heads";
}

// A window larger than every head keeps its top-left corner on the head.
TEST(OnScreens, WindowLargerThanTheHeadStartsAtItsCorner)
{
    EXPECT_EQ(platform::onScreens(QRect(300, 200, 1100, 700), {QRect(0, 0, 1024, 600)}),
              QRect(0, 0, 1100, 700));
    EXPECT_EQ(platform::onScreens(QRect(1500, 50, 1100, 700), {QRect(1024, 0, 1024, 600)}),
              QRect(1024, 0, 1100, 700));
}

} // namespace
