#include "platform/WindowPlacement.h"
#include "support/QtApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// What the X server itself says, on a connection of our own: the toolkit's idea of a place is in its
// own pixels and lags the server's.
class XServer {
public:
    XServer() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(m_c); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool ok() const { return !xcb_connection_has_error(m_c); }

    struct Place {
        QPoint inner; // the window's own corner
        QPoint outer; // the frame's corner
        bool operator==(const Place &) const = default;
    };

    // Where a top-level window stands, in device pixels; nullopt until the window manager has framed
    // it.
    std::optional<Place> place(xcb_window_t w) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> at(
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, w, root, 0, 0), nullptr),
            &free);
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> frame(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4),
                                   nullptr),
            &free);
        if (!at || !frame || xcb_get_property_value_length(frame.get()) != 16)
            return std::nullopt;
        const auto *ltrb = static_cast<const uint32_t *>(xcb_get_property_value(frame.get()));
        const QPoint inner(at->dst_x, at->dst_y);
        return Place{inner, inner - QPoint(int(ltrb[0]), int(ltrb[2]))};
    }

    // Maps a small window until the window manager frames it: one that is still starting loses a map
    // request.
    bool windowManagerFrames() const
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const xcb_window_t probe = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        bool framed = false;
        for (int tries = 0; tries < 100 && !framed; ++tries) {
            if (tries % 10 == 0) {
                xcb_unmap_window(m_c, probe);
                xcb_map_window(m_c, probe);
            }
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, probe), nullptr), &free);
            framed = tree && tree->parent != screen->root;
            if (!framed)
                QTest::qSleep(100);
        }
        xcb_destroy_window(m_c, probe);
        xcb_flush(m_c);
        return framed;
    }

    // What a user's drag through the window manager does: the frame's corner to `outer`.
    void userMoves(xcb_window_t w, QPoint outer) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = atom("_NET_MOVERESIZE_WINDOW");
        event.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (1U << 8) | (1U << 9) | (2U << 12);
        event.data.data32[1] = uint32_t(outer.x());
        event.data.data32[2] = uint32_t(outer.y());
        xcb_send_event(m_c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t *m_c;
};

class WindowPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (under-openbox.sh)";
        ASSERT_TRUE(x.ok());
        static const bool managed = x.windowManagerFrames();
        ASSERT_TRUE(managed) << "the window manager frames no window";
        scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("placed"));
        window->resize(300, 200);
    }

    // Where a place in the toolkit's pixels stands on the screen.
    QPoint device(QPoint logical) const
    {
        return {int(std::lround(logical.x() * scale)), int(std::lround(logical.y() * scale))};
    }

    xcb_window_t id() const { return xcb_window_t(window->winId()); }

    QPoint logical(QPoint device) const { return {qRound(device.x() / scale), qRound(device.y() / scale)}; }

    // Waits until the server shows the window's outer corner at `want` (device pixels) and the
    // toolkit's idea of the window's own corner has caught up with the server's (until then it holds
    // the place last asked for); the deadline only guards against a hang.
    ::testing::AssertionResult standsAt(QPoint want)
    {
        std::optional<XServer::Place> seen;
        const bool ok = QTest::qWaitFor(
            [&] {
                seen = x.place(id());
                return seen && seen->outer == want &&
                       window->windowHandle()->geometry().topLeft() == logical(seen->inner);
            },
            10000);
        if (ok)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "at scale " << scale << " wanted the outer corner at "
                                                     << want.x() << "," << want.y() << ", the server shows ";
        if (seen)
            failure << seen->outer.x() << "," << seen->outer.y();
        else
            failure << "no frame";
        return failure;
    }

    void showFramed()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.place(id()).has_value(); }, 10000))
            << "the window manager did not frame the window";
    }

    XServer x;
    qreal scale = 1;
    std::unique_ptr<QWidget> window;
};

// A place asked for before the window is shown, and again once it is framed, wherever it stands:
// the outer corner lands on the device pixel of the place, whichever way the request went.
TEST_F(WindowPlacement, OuterCornerLandsExactlyBeforeAndAfterFraming)
{
    platform::moveOuter(window.get(), QPoint(40, 24));
    showFramed();
    EXPECT_TRUE(standsAt(device(QPoint(40, 24))));
    for (const QPoint place : {QPoint(0, 0), QPoint(100, 60), QPoint(100, 60), QPoint(0, 0)}) {
        platform::moveOuter(window.get(), place);
        EXPECT_TRUE(standsAt(device(place)));
    }
}

// The corner where the inner window stands now: a window manager may take a request for it as a
// program's mistake and leave the window where it is.
TEST_F(WindowPlacement, OuterCornerMovesToWhereTheInnerWindowStood)
{
    platform::moveOuter(window.get(), QPoint(40, 24));
    showFramed();
    ASSERT_TRUE(standsAt(device(QPoint(40, 24))));
    const QPoint inner = window->windowHandle()->geometry().topLeft();
    ASSERT_NE(inner, QPoint(40, 24));
    platform::moveOuter(window.get(), inner);
    EXPECT_TRUE(standsAt(device(inner)));
}

// A window shown first and placed only after it is framed (how a restored control panel goes when
// the settings come late).
TEST_F(WindowPlacement, ShownFirstThenPlaced)
{
    showFramed();
    platform::moveOuter(window.get(), QPoint(0, 0));
    EXPECT_TRUE(standsAt(QPoint(0, 0)));
    platform::moveOuter(window.get(), QPoint(100, 60));
    EXPECT_TRUE(standsAt(device(QPoint(100, 60))));
}

// A close right after a user's move: the place read for saving is where the window now stands, though
// the toolkit has not yet heard of the move (its events are not run here).
TEST_F(WindowPlacement, PlaceReadForSavingIsTheServersBeforeTheToolkitHears)
{
    platform::moveOuter(window.get(), QPoint(40, 24));
    showFramed();
    ASSERT_TRUE(standsAt(device(QPoint(40, 24))));
    for (const QPoint place : {QPoint(100, 60), QPoint(0, 0)}) {
        x.userMoves(id(), device(place));
        std::optional<XServer::Place> seen;
        for (int tries = 0; tries < 1000 && (!seen || seen->outer != device(place)); ++tries) {
            QTest::qSleep(10);
            seen = x.place(id());
        }
        ASSERT_TRUE(seen && seen->outer == device(place)) << "the window manager did not move the window";
        EXPECT_EQ(platform::outerPosition(window.get()), place) << "at scale " << scale;
        EXPECT_TRUE(standsAt(device(place)));
        EXPECT_EQ(window->pos(), place) << "at scale " << scale << ", once the toolkit has heard";
    }
}

} // namespace
