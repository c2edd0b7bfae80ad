#include "platform/WindowPlacement.h"
#include "support/QtApplication.h"
#include "support/WindowManagerFrames.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// A window's outer corner as the X server has it, on a connection of our own: the corner of the
// window manager's frame (the window's ancestor just below the root), whether or not the window
// manager says how big its frame is. Nullopt until the window is framed.
std::optional<QPoint> frameCorner(xcb_connection_t *c, xcb_window_t w)
{
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root)
            break;
        w = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> at(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &free);
    return at ? std::optional(QPoint(at->x, at->y)) : std::nullopt;
}

bool framed(xcb_connection_t *c, xcb_window_t w)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &free);
    return tree && tree->parent != tree->root;
}

// K27 restarted again and again: each start puts the fixed-size window (as the panel is) at the place
// the last one saved, and saves the place it reads back. The window stands where it was put, on the
// server, and the place read back is that place, start after start, wherever the window manager
// draws its frame and whether or not it says how big it is. A first start's (0,0) too.
TEST(RestartPlaces, SavedPlaceStaysPutStartAfterStart)
{
    support::qtApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (under-window-manager.sh)";
    ASSERT_TRUE(support::windowManagerFrames()) << "the window manager frames no window";
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const auto device = [scale](QPoint p) {
        return QPoint(int(std::lround(p.x() * scale)), int(std::lround(p.y() * scale)));
    };
    for (const QPoint first : {QPoint(0, 0), QPoint(100, 60)}) {
        QPoint saved = first;
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(testing::Message()
                         << "first place " << first.x() << "," << first.y() << ", start " << start);
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(QStringLiteral("restarted"));
            window->setFixedSize(300, 200);
            platform::moveOuter(window.get(), saved);
            window->show();
            const auto id = xcb_window_t(window->winId());
            std::optional<QPoint> seen;
            const bool stands = QTest::qWaitFor(
                [&] {
                    seen = framed(c, id) ? frameCorner(c, id) : std::nullopt;
                    return seen == device(saved) && platform::outerPosition(window.get()) == saved;
                },
                10000);
            const QPoint readBack = platform::outerPosition(window.get());
            EXPECT_TRUE(stands) << "wanted the frame at " << device(saved).x() << "," << device(saved).y()
                                << ", the server shows " << (seen ? seen->x() : -1) << ","
                                << (seen ? seen->y() : -1) << " (-1: no frame); read back " << readBack.x()
                                << "," << readBack.y();
            saved = platform::outerPosition(window.get());
        }
        EXPECT_EQ(saved, first);
    }
    xcb_disconnect(c);
}

} // namespace
