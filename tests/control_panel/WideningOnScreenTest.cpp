#include "FakeControlPanelServices.h"
#include "control_panel/frmCtl.h"
#include "platform/WindowPlacement.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The control panel at its designed bottom-right corner of a small screen (under a window manager,
// test_control_panel_widening_on_x11): >> widens it to the left where the screen ends, << brings it
// back to the corner. Wholly on the screen throughout, as the window manager frames it. (On a busy
// machine openbox now and then shifts a resized window by its frame's width: the right edge is
// checked to two pixels.)
TEST(WideningOnScreen, TicketPreviewOpensOnTheScreen)
{
    support::qtApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager (under-window-manager.sh)";
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    auto ctl = std::make_unique<control_panel::frmCtl>(fake.services(options, messenger));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get(), 30000));
    platform::moveOuterBottomRight(ctl.get(), screen.bottomRight() + QPoint(1, 1));
    QRect frame;
    const int narrow = ctl->width();
    // `wide`: whether the frame is to be the widened one; a click's new size shows a moment later.
    const auto standsWhollyOnTheScreen = [&](std::optional<bool> wide = {}) -> ::testing::AssertionResult {
        if (QTest::qWaitFor(
                [&] {
                    frame = QRect(platform::outerPosition(ctl.get()), ctl->frameGeometry().size());
                    return !ctl->windowHandle()->frameMargins().isNull() && screen.contains(frame) &&
                           screen.right() - frame.right() <= 2 && (!wide || (ctl->width() > narrow) == *wide);
                },
                30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the frame at " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height();
    };
    ASSERT_TRUE(standsWhollyOnTheScreen()) << "at the corner first";
    // Its fixed size, though a window manager may map it taller (fluxbox).
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctl->windowHandle()->size() == ctl->minimumSize(); }, 30000))
        << "mapped " << ctl->windowHandle()->height() << " tall, not " << ctl->minimumHeight();
    const QPoint corner = platform::outerPosition(ctl.get());
    auto *check4 = ctl->findChild<QAbstractButton *>(QStringLiteral("Check4"));
    ASSERT_NE(check4, nullptr);
    for (int round = 0; round < 2; ++round) {
        check4->click(); // >>
        EXPECT_TRUE(standsWhollyOnTheScreen(true)) << "widened, round " << round;
        EXPECT_LT(platform::outerPosition(ctl.get()).x(), corner.x());
        check4->click(); // <<
        EXPECT_TRUE(standsWhollyOnTheScreen(false)) << "narrow again, round " << round;
    }
}

} // namespace
