#include "platform/WindowFrame.h"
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
#include <functional>
#include <memory>
#include <optional>

namespace {

// A window's outer rectangle as the X server has it, on a connection of our own: the window manager's
// frame (the window's ancestor just below the root), whether or not the window manager says how big
// its frame is. Nullopt until the window is framed.
std::optional<QRect> frameOnServer(xcb_connection_t *c, xcb_window_t w)
{
    for (bool framed = false;; framed = true) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &free);
        if (!tree || (tree->parent == tree->root && !framed))
            return std::nullopt;
        if (tree->parent == tree->root)
            break;
        w = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> at(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &free);
    if (!at)
        return std::nullopt;
    const int border = 2 * at->border_width;
    return QRect(at->x, at->y, at->width + border, at->height + border);
}

// The two windows of K27 as it starts them: the control panel (a dialog with a title bar) shown
// first, then both given their first-run places (the panel, frameless and of a fixed size, at the
// top-left corner, the control panel at the bottom right of the work area), then the places the
// settings file saved, if any, and the panel shown last.
struct Start {
    std::unique_ptr<QWidget> panel = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    std::unique_ptr<QWidget> control = std::make_unique<QWidget>(
        nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    struct Places {
        QPoint panel, control;
    };

    explicit Start(const std::optional<Places> &saved)
    {
        panel->setWindowTitle(QStringLiteral("panel"));
        panel->setFixedSize(526, 245);
        platform::askDesignedFrame(control.get(), platform::DesignedFrame::TitleAndClose);
        control->setWindowTitle(QStringLiteral("control panel"));
        control->setFixedSize(353, 173);
        control->show();
        control->raise();
        platform::moveOuter(panel.get(), QPoint(0, 0));
        platform::moveOuterBottomRight(control.get(), workArea().bottomRight() + QPoint(1, 1));
        platform::keepOnScreens(control.get());
        platform::keepOnScreens(panel.get());
        if (saved) {
            platform::moveOuter(panel.get(), saved->panel);
            platform::moveOuter(control.get(), saved->control);
        }
        panel->show();
    }

    static QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    Places readBack() const
    {
        return {platform::outerPosition(panel.get()), platform::outerPosition(control.get())};
    }
};

std::string text(const std::optional<QRect> &r)
{
    if (!r)
        return "no frame";
    return std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) + "x" +
           std::to_string(r->height());
}

// K27 started afresh, then restarted again and again: each start puts the windows at the places the
// last one saved, and saves the places it reads back. On the server each window stands where it was
// put, and the place read back is that place, start after start, wherever the window manager draws
// its frames, whether or not it says how big they are, and whatever it does by its own rule with a
// window that asks for the screen's corner (i3 centres it).
TEST(RestartPlaces, FirstRunPlacesThenSavedPlacesStayPutStartAfterStart)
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
    // Stands on the server at the wanted place (worked out from the frame's size on the server) and
    // is read back there.
    const auto standsAt = [&](const QWidget &window, const std::function<QPoint(const QRect &)> &wanted) {
        std::optional<QRect> seen;
        const bool stands = QTest::qWaitFor(
            [&] {
                seen = frameOnServer(c, xcb_window_t(window.winId()));
                return seen && seen->topLeft() == device(wanted(*seen)) &&
                       platform::outerPosition(&window) == wanted(*seen);
            },
            10000);
        const QPoint readBack = platform::outerPosition(&window);
        EXPECT_TRUE(stands) << window.windowTitle().toStdString() << ": the server shows " << text(seen)
                            << ", read back " << readBack.x() << "," << readBack.y();
    };
    const auto at = [](QPoint place) { return [place](const QRect &) { return place; }; };

    {
        SCOPED_TRACE("first run");
        const Start start(std::nullopt);
        const QPoint corner = Start::workArea().bottomRight() + QPoint(1, 1);
        standsAt(*start.panel, at(QPoint(0, 0)));
        standsAt(*start.control, [&](const QRect &frame) {
            return corner -
                   QPoint(int(std::lround(frame.width() / scale)), int(std::lround(frame.height() / scale)));
        });
    }
    for (const Start::Places &moved :
         {Start::Places{QPoint(0, 0), QPoint(0, 0)}, Start::Places{QPoint(100, 60), QPoint(500, 400)}}) {
        // Where the user left the windows before closing.
        Start::Places saved = moved;
        for (int restart = 1; restart <= 3; ++restart) {
            SCOPED_TRACE(testing::Message()
                         << "restart " << restart << " with the panel saved at " << moved.panel.x() << ","
                         << moved.panel.y() << " and the control panel at " << moved.control.x() << ","
                         << moved.control.y());
            const Start start(saved);
            standsAt(*start.panel, at(saved.panel));
            standsAt(*start.control, at(saved.control));
            saved = start.readBack();
        }
        EXPECT_EQ(saved.panel, moved.panel);
        EXPECT_EQ(saved.control, moved.control);
    }
    xcb_disconnect(c);
}

} // namespace
