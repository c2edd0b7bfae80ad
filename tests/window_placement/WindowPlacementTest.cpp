#include "platform/WindowPlacement.h"
#include "platform/WindowFrame.h"
#include "support/QtApplication.h"
#include "support/WindowManagerFrames.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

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
        QRect framed; // the frame's rectangle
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
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> size(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr), &free);
        if (!size)
            return std::nullopt;
        const auto *ltrb = static_cast<const uint32_t *>(xcb_get_property_value(frame.get()));
        const QPoint inner(at->dst_x, at->dst_y);
        const QPoint outer = inner - QPoint(int(ltrb[0]), int(ltrb[2]));
        return Place{
            inner, outer,
            QRect(outer, QSize(size->width + int(ltrb[0] + ltrb[1]), size->height + int(ltrb[2] + ltrb[3])))};
    }

    // A property of 32-bit items (atoms, cardinals) as the server holds it.
    std::vector<uint32_t> property(xcb_window_t w, const char *name) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr),
            &free);
        if (!reply || reply->format != 32)
            return {};
        const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        return {items, items + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The window's own size on the server.
    QSize size(xcb_window_t w) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr), &free);
        return reply ? QSize(reply->width, reply->height) : QSize();
    }

    // The names of the atoms in a property.
    QStringList atomNames(xcb_window_t w, const char *name) const
    {
        QStringList names;
        for (const uint32_t a : property(w, name)) {
            std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
                xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, a), nullptr), &free);
            if (reply)
                names.append(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                 xcb_get_atom_name_name_length(reply.get())));
        }
        return names;
    }

    // The window manager's own name.
    QString windowManager() const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const std::vector<uint32_t> check = property(root, "_NET_SUPPORTING_WM_CHECK");
        if (check.empty())
            return {};
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                m_c,
                xcb_get_property(m_c, 0, check[0], atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                nullptr),
            &free);
        return reply ? QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                         xcb_get_property_value_length(reply.get()))
                     : QString();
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
        static const bool managed = support::windowManagerFrames();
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

// The X screen's heads, set as RandR monitors, the way a second monitor is plugged in and out or a
// head changes its mode. The window manager and the toolkit hear of them as of real monitors.
class Heads {
public:
    ~Heads() { set({}); }

    // Device pixels; none gives back the one head of the whole screen. All in one go, as a monitor is
    // plugged: a window manager that looked in between would see heads that never were, and may move
    // windows for them (kwin_x11 does).
    ::testing::AssertionResult set(const QList<QRect> &heads)
    {
        QStringList arguments;
        for (const QString &name : std::exchange(m_names, {}))
            arguments << QStringLiteral("--delmonitor") << name;
        for (const QRect &head : heads) {
            // New names each time: the toolkit takes a monitor it knows by name for unchanged. The first
            // head holds the screen's one output, which stops the output's own monitor.
            m_names.append(QStringLiteral("K27-head-%1").arg(++m_made));
            arguments << QStringLiteral("--setmonitor") << m_names.last()
                      << QStringLiteral("%1/300x%2/200+%3+%4")
                             .arg(head.width())
                             .arg(head.height())
                             .arg(head.x())
                             .arg(head.y())
                      << (m_names.size() == 1 ? QStringLiteral("screen") : QStringLiteral("none"));
        }
        if (!arguments.isEmpty())
            xrandr(arguments);
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        const auto seen = [scale] {
            QList<QRect> device;
            for (const QScreen *screen : QGuiApplication::screens()) {
                const QRect g = screen->geometry();
                device.append(
                    QRect(g.topLeft(), QSize(qRound(g.width() * scale), qRound(g.height() * scale))));
            }
            std::sort(device.begin(), device.end(),
                      [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
            return device;
        };
        // Sizes in the toolkit's pixels round to a device pixel or two.
        const auto matches = [&](const QList<QRect> &now) {
            if (now.size() != heads.size())
                return false;
            for (qsizetype i = 0; i < now.size(); ++i)
                if (now[i].topLeft() != heads[i].topLeft() ||
                    std::abs(now[i].width() - heads[i].width()) > 2 ||
                    std::abs(now[i].height() - heads[i].height()) > 2)
                    return false;
            return true;
        };
        if (heads.isEmpty() || QTest::qWaitFor([&] { return matches(seen()); }, 30000))
            return ::testing::AssertionSuccess();
        QStringList sizes;
        for (const QRect &r : seen())
            sizes.append(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        return ::testing::AssertionFailure() << "the toolkit sees " << sizes.join(u' ').toStdString()
                                             << ", not the " << heads.size() << " set";
    }

private:
    static void xrandr(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xrandr"), arguments);
        process.waitForFinished(30000);
    }

    QStringList m_names;
    int m_made = 0;
};

// A desk of two heads side by side on the 1280 × 800 screen, each 640 × 800 (device pixels).
class WindowsOnHeads : public WindowPlacement {
protected:
    void SetUp() override
    {
        WindowPlacement::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            GTEST_SKIP() << "needs xrandr";
        ASSERT_TRUE(heads.set({kLeft, kRight}));
    }

    // Waits until the window's frame stands wholly inside `head` (device pixels).
    ::testing::AssertionResult whollyOn(const QRect &head, int ms = 30000)
    {
        // At a fractional scale the toolkit's pixels round a place or a size by a device pixel.
        const int slack = scale == std::floor(scale) ? 0 : 1;
        const QRect room = head.adjusted(-slack, -slack, slack, slack);
        std::optional<XServer::Place> seen;
        if (QTest::qWaitFor([&] { return (seen = x.place(id())) && room.contains(seen->framed); }, ms))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "at scale " << scale << " the frame stands at ";
        if (seen)
            failure << seen->framed.x() << "," << seen->framed.y() << " " << seen->framed.width() << "x"
                    << seen->framed.height();
        return failure << ", not wholly on the head";
    }

    static constexpr QRect kLeft{0, 0, 640, 800}, kRight{640, 0, 640, 800};
    Heads heads;
};

// Places saved on the right head of a two-head desk, K27 started with the left head alone: each window
// comes wholly onto the head there is, as near the saved place as it can; a place on it stays.
TEST_F(WindowsOnHeads, SavedPlaceOffEveryHeadComesOntoTheNearest)
{
    ASSERT_TRUE(heads.set({kLeft}));
    platform::moveOuter(window.get(), logical(QPoint(700, 100)));
    showFramed();
    EXPECT_TRUE(whollyOn(kLeft));
    EXPECT_NEAR(x.place(id())->outer.y(), device(logical(QPoint(700, 100))).y(), 1) << "the height kept";
    for (const QPoint saved : {QPoint(1100, 700), QPoint(600, 760), QPoint(-200, -50)}) {
        platform::moveOuter(window.get(), logical(saved));
        EXPECT_TRUE(whollyOn(kLeft)) << "saved at " << saved.x() << "," << saved.y();
    }
    platform::moveOuter(window.get(), logical(QPoint(10, 60)));
    EXPECT_TRUE(standsAt(device(logical(QPoint(10, 60)))));
}

// Heads unplugged and changed while K27 runs: a window left off them, wholly or in part, comes back
// onto one; a window still wholly on a head is not moved.
TEST_F(WindowsOnHeads, HeadsChangingWhileRunning)
{
    platform::keepOnScreens(window.get());
    platform::moveOuter(window.get(), logical(QPoint(800, 100)));
    showFramed();
    // A window manager behind with the heads just set (a busy machine) keeps the window on the ones it
    // knew: asked again until it stands on the right head.
    for (int tries = 0; tries < 10 && !whollyOn(kRight, 3000); ++tries)
        platform::moveOuter(window.get(), logical(QPoint(800, 100)));
    ASSERT_TRUE(whollyOn(kRight));
    ASSERT_TRUE(heads.set({kLeft}));
    EXPECT_TRUE(whollyOn(kLeft)) << "the right head unplugged";

    platform::moveOuter(window.get(), logical(QPoint(20, 300)));
    ASSERT_TRUE(standsAt(device(logical(QPoint(20, 300)))));
    const QRect smaller(0, 0, 640, 480);
    ASSERT_TRUE(heads.set({smaller, QRect(640, 0, 640, 800)}));
    EXPECT_TRUE(whollyOn(smaller)) << "the head it stands on made smaller";
    const QPoint before = x.place(id())->outer;
    ASSERT_TRUE(heads.set({kLeft, kRight}));
    // A move would follow the toolkit's news of the heads at once; a moment is given for it to show.
    QTest::qWait(200);
    EXPECT_EQ(x.place(id())->outer, before) << "a window wholly on a head stays";
}

// The frames of the control panel (a close box, nothing else) and of the options dialog (no box):
// the request the window manager reads stays exactly that through hides and shows, and a window
// manager that honours it offers neither minimising nor maximising. The window keeps its fixed size
// (fluxbox maps such a window taller).
TEST_F(WindowPlacement, DesignedFramesAreAskedForExactly)
{
    const Qt::WindowFlags dialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const struct {
        Qt::WindowFlags flags;
        platform::DesignedFrame frame;
        std::vector<uint32_t> hints; // flags, functions, decorations, input mode, status
    } cases[] = {
        {dialog | Qt::WindowCloseButtonHint,
         platform::DesignedFrame::TitleAndClose,
         {3, 4 | 32, 2 | 8 | 16, 0, 0}},
        {dialog, platform::DesignedFrame::TitleOnly, {3, 4, 2 | 8, 0, 0}},
    };
    // Window managers that take the request as it stands; openbox and kwin_x11 keep minimising.
    const bool honoured =
        QStringList{u"IceWM"_s, u"Fluxbox"_s, u"Xfwm4"_s}.contains(x.windowManager().section(u' ', 0, 0));
    for (const auto &c : cases) {
        window = std::make_unique<QWidget>(nullptr, c.flags);
        window->setFixedSize(300, 200);
        platform::askDesignedFrame(window.get(), c.frame);
        for (int show = 0; show < 2; ++show) {
            // Managed once the window manager says what it allows. One that is still starting loses a
            // map request now and then: the window is shown again then.
            QStringList allowed;
            for (int tries = 0; tries < 5 && allowed.isEmpty(); ++tries) {
                window->hide();
                window->show();
                const bool managed = QTest::qWaitFor(
                    [&] { return !(allowed = x.atomNames(id(), "_NET_WM_ALLOWED_ACTIONS")).isEmpty(); },
                    6000);
                Q_UNUSED(managed);
            }
            ASSERT_FALSE(allowed.isEmpty()) << "the window manager did not manage the window";
            EXPECT_EQ(x.property(id(), "_MOTIF_WM_HINTS"), c.hints);
            const QPoint fixed = device(QPoint(300, 200));
            EXPECT_TRUE(QTest::qWaitFor([&] { return x.size(id()) == QSize(fixed.x(), fixed.y()); }, 30000))
                << "the fixed size, not " << x.size(id()).width() << "x" << x.size(id()).height();
            if (honoured) {
                EXPECT_FALSE(allowed.contains(u"_NET_WM_ACTION_MINIMIZE"_s))
                    << allowed.join(u' ').toStdString();
                EXPECT_FALSE(allowed.contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s))
                    << allowed.join(u' ').toStdString();
            }
            window->hide();
        }
    }
}

} // namespace
