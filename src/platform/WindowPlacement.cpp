#include "platform/WindowPlacement.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace {

using Target = std::function<QPoint(const QWidget *)>;

QSize outerSize(const QWidget *window)
{
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    return window->size().grownBy(frame);
}

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// The place last asked for, kept for a window system that never says where a window stands.
class AskedPlace : public QObject {
public:
    static void remember(QWidget *window, QPoint outer)
    {
        AskedPlace *asked = of(window);
        if (!asked)
            asked = new AskedPlace(window);
        asked->m_outer = outer;
    }

    static std::optional<QPoint> at(const QWidget *window)
    {
        const AskedPlace *asked = of(window);
        return asked ? std::optional(asked->m_outer) : std::nullopt;
    }

private:
    explicit AskedPlace(QObject *parent) : QObject(parent) {}

    // By its class, not findChild: with no meta-object of its own, findChild would take any child for it.
    static AskedPlace *of(const QWidget *window)
    {
        for (QObject *child : window->children())
            if (auto *asked = dynamic_cast<AskedPlace *>(child))
                return asked;
        return nullptr;
    }

    QPoint m_outer;
};

// Whether the window manager has put the window up: framed, or shown on the screen, which it is once
// exposed, and exposed only once the window manager has mapped it. A window without a frame is placed
// by the window manager too (i3 centres one that asks for (0,0)), and one may draw none around a
// window that asks for one (i3 with its borders turned off).
bool putUp(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && (handle->isExposed() || (!window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                                              !handle->frameMargins().isNull()));
}

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&free)>;

// The X11 connection of the toolkit, or null on another window system.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const XReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether the window manager lists `feature` among those it supports.
bool windowManagerSupports(xcb_connection_t *c, xcb_atom_t feature)
{
    const XReply<xcb_get_property_reply_t> supported(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &free);
    if (feature == XCB_ATOM_NONE || !supported || supported->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

// The toolkit's pixels to the screen's and back, as the toolkit maps them: about the screen's corner.
QPoint toDevice(const QWindow *handle, QPoint logical)
{
    const QPoint origin = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
    return (QPointF(logical - origin) * handle->devicePixelRatio()).toPoint() + origin;
}

QPoint fromDevice(const QWindow *handle, QPoint device)
{
    const QPoint origin = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
    return (QPointF(device - origin) / handle->devicePixelRatio()).toPoint() + origin;
}

// Asks an X11 window manager to move the window's frame so that its corner stands at `outer`, worked
// out in the screen's own pixels. A request through the toolkit goes by the window's own corner, which
// the toolkit works out with the frame's size rounded to its own pixels: at a fractional scale that
// lands a pixel off. A frame-inclusive request through the toolkit would be exact, but then the
// toolkit takes the frame's corner for the window's own until the window manager answers, and one
// that finds the frame already there may not answer. False where there is no such window manager.
bool askWindowManager(QWindow *handle, QPoint outer)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    // Only a window manager that says it takes the request; another would ignore it.
    const xcb_atom_t moveResize = atom(c, "_NET_MOVERESIZE_WINDOW");
    if (!windowManagerSupports(c, moveResize))
        return false;

    const auto window = xcb_window_t(handle->winId());
    const QPoint device = toDevice(handle, outer);
    // The size goes with the place, as the toolkit last asked for it (the server may not have it yet):
    // a window manager may fill in a size left out with one of its own and make the window taller at
    // every move (fluxbox).
    const QSize size = handle->size() * handle->devicePixelRatio();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = moveResize;
    // North-west gravity (the frame's corner), x, y, width and height given, asked by an application.
    event.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (0xfU << 8) | (1U << 12);
    event.data.data32[1] = uint32_t(device.x());
    event.data.data32[2] = uint32_t(device.y());
    event.data.data32[3] = uint32_t(size.width());
    event.data.data32[4] = uint32_t(size.height());
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    return true;
}

// The frame's size the window manager publishes on the window (left, top, right, bottom); nullopt
// where it publishes none (i3).
std::optional<QMargins> publishedFrame(xcb_connection_t *c, xcb_window_t window)
{
    const XReply<xcb_get_property_reply_t> frame(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &free);
    if (!frame || frame->format != 32 || xcb_get_property_value_length(frame.get()) != 16)
        return std::nullopt;
    const auto *ltrb = static_cast<const uint32_t *>(xcb_get_property_value(frame.get()));
    return QMargins(int(ltrb[0]), int(ltrb[2]), int(ltrb[1]), int(ltrb[3]));
}

// The corner of the window manager's frame around the window (its ancestor just below the root), on
// the root; nullopt while the window is not framed.
std::optional<QPoint> frameCorner(xcb_connection_t *c, xcb_window_t window)
{
    for (bool framed = false;; framed = true) {
        const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                                  &free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root) {
            if (!framed)
                return std::nullopt;
            break;
        }
        window = tree->parent;
    }
    const XReply<xcb_get_geometry_reply_t> at(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                              &free);
    return at ? std::optional(QPoint(at->x, at->y)) : std::nullopt;
}

// The outer corner as the X server has it now, in device pixels; nullopt off X11.
std::optional<QPoint> outerOnServer(const QWindow *handle)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return std::nullopt;
    const auto window = xcb_window_t(handle->winId());
    const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                              &free);
    if (!tree)
        return std::nullopt;
    const XReply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, tree->root, 0, 0), nullptr),
        &free);
    if (!at)
        return std::nullopt;
    if (const std::optional<QMargins> frame = publishedFrame(c, window))
        return QPoint(at->dst_x - frame->left(), at->dst_y - frame->top());
    // A window manager that publishes no frame size: the frame's own corner, else the saved place would
    // be the inner corner and each start would add the frame once more.
    return frameCorner(c, window).value_or(QPoint(at->dst_x, at->dst_y));
}

// Whether the window manager publishes the size of the window's frame: one that does not (i3) takes a
// move request for the frame's corner as the inner window's.
bool framePublished(QWindow *handle)
{
    xcb_connection_t *c = x11Connection();
    return c && publishedFrame(c, xcb_window_t(handle->winId()));
}

// Whether the window manager says how big its frames are (on X11; true elsewhere).
bool windowManagerSaysFrames()
{
    xcb_connection_t *c = x11Connection();
    return !c || windowManagerSupports(c, atom(c, "_NET_FRAME_EXTENTS"));
}

void place(QWidget *window, QPoint outer)
{
    QWindow *handle = window->windowHandle();
    if (!handle) {
        // Before the native window exists a move is taken as the frame's position.
        window->move(outer);
    } else if (const QMargins frame = handle->frameMargins(); window->isVisible() && !frame.isNull()) {
        // Framed: the frame's corner, asked of the window manager as a pager would.
        if (!framePublished(handle) || !askWindowManager(handle, outer)) {
            // Elsewhere the inner window's corner, worked out from the frame. Asked as the frame's
            // corner, a window manager may take a corner that is where the inner window already
            // stands for a program's mistake and leave the window where it is.
            handle->setPosition(outer + QPoint(frame.left(), frame.top()));
        }
    } else if (window->isVisible() && !putUp(window) && !windowManagerSaysFrames()) {
        // Shown but not up yet, under a window manager that says nothing of its frames (i3): it takes
        // a request for the frame's corner before it frames the window and for the inner window's
        // after, and the request may reach it on either side. Asked once the window is up.
    } else {
        // Not framed yet: frame-inclusive, so that the window manager puts the frame's corner there
        // when it frames the window. Sent even where the toolkit believes the window stands already,
        // and only this one request: a window manager may merge requests and read them all by the
        // gravity of the first.
        handle->setFramePosition(outer);
    }
}

// Asks for the place again once the window manager has put the window up (on the first move, show
// or paint after that; the first paint comes in any case): a resize in between may have let the window
// manager take the corner for the inner window's, which frames the window where it stands and moves
// nothing, a bottom-right place needs the frame's size, and a window manager may have placed the
// window by its own rule. Once only, so that a later move by the user stands.
class PlaceWhenUp : public QObject {
public:
    PlaceWhenUp(QWidget *window, Target target) : QObject(window), m_target(std::move(target))
    {
        setObjectName(QStringLiteral("PlaceWhenUp"));
        window->installEventFilter(this);
    }

    static void cancel(QWidget *window)
    {
        const QObjectList children = window->children(); // a copy: deleting changes the list
        for (QObject *child : children)
            if (auto *pending = dynamic_cast<PlaceWhenUp *>(child))
                delete pending;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        auto *window = static_cast<QWidget *>(watched);
        if ((type == QEvent::Move || type == QEvent::Show || type == QEvent::Paint) && putUp(window)) {
            window->removeEventFilter(this);
            deleteLater();
            // Where the window system has it: the toolkit may not have heard of the window manager's
            // own placing yet.
            if (const QPoint target = m_target(window); outerPosition(window) != target)
                place(window, target);
        }
        return false;
    }

private:
    Target m_target;
};

void placeBy(QWidget *window, const Target &asked)
{
    if (!windowSystemTellsPlaces()) {
        // The compositor places the window; what was asked stands as its place for saving.
        AskedPlace::remember(window, asked(window));
        return;
    }
    const Target target = [asked](const QWidget *w) {
        return onScreens(QRect(asked(w), outerSize(w)), availableAreas()).topLeft();
    };
    PlaceWhenUp::cancel(window);
    place(window, target(window));
    if (!putUp(window))
        new PlaceWhenUp(window, target);
}

// Shows a window once another has been exposed (its first frame is then on its way to the compositor).
class ShowWhenExposed : public QObject {
public:
    ShowWhenExposed(QWidget *window, QWindow *first) : QObject(window), m_window(window)
    {
        first->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // After the first window has painted: its frame goes out before this one is made.
            QTimer::singleShot(0, m_window, [window = m_window] { window->show(); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Checks the window's place once the screens have settled after a change: they change in bursts (a
// head removed, the others resized), and the window manager may move the window itself meanwhile.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("ScreenKeeper"));
        m_check.setSingleShot(true);
        connect(&m_check, &QTimer::timeout, this, [this] {
            check();
            next();
        });
        m_moved.setSingleShot(true);
        connect(&m_moved, &QTimer::timeout, this, &ScreenKeeper::check);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenKeeper::watch);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenKeeper::changed);
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        m_settled = QDeadlineTimer(); // the screens there were at the start did not change
        m_window->installEventFilter(this);
    }

protected:
    // A window manager that hears of the screens late (a busy machine) moves the window after the
    // checks above, from what it knew before: while settling, each such move is checked too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            !m_settled.hasExpired())
            m_moved.start(0);
        return false;
    }

private:
    void watch(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, &ScreenKeeper::changed);
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenKeeper::changed);
        changed();
    }

    // At once, and again while the window manager settles: it may move the window itself after the
    // toolkit has heard of the screens, from what it knew before.
    void changed()
    {
        m_delays = {0, 250, 1000, 3000};
        m_settled.setRemainingTime(kSettling);
        next();
    }
    void next()
    {
        if (m_delays.empty())
            return;
        m_check.start(m_delays.front());
        m_delays.pop_front();
    }

    void check()
    {
        // A window on a screen just removed is moved to another by the toolkit a moment later; its
        // pixels map by the screen it is on, so it is checked once it is on one that exists.
        if (!QGuiApplication::screens().contains(m_window->screen())) {
            QTimer::singleShot(50, this, &ScreenKeeper::check);
            return;
        }
        moveOntoScreens(m_window);
    }

    static constexpr int kSettling = 10000; // ms after a change of the screens

    QWidget *m_window;
    QTimer m_check;
    QTimer m_moved;
    QDeadlineTimer m_settled;
    std::deque<int> m_delays;
};

} // namespace

void moveOuter(QWidget *window, QPoint outer)
{
    placeBy(window, [outer](const QWidget *) { return outer; });
}

void moveOuterBottomRight(QWidget *window, QPoint corner)
{
    placeBy(window, [corner](const QWidget *w) {
        const QSize outer = outerSize(w);
        return corner - QPoint(outer.width(), outer.height());
    });
}

QPoint outerPosition(const QWidget *window)
{
    if (!windowSystemTellsPlaces())
        return AskedPlace::at(window).value_or(window->pos());
    const QWindow *handle = window->windowHandle();
    if (handle && window->isVisible())
        if (const std::optional<QPoint> device = outerOnServer(handle))
            return fromDevice(handle, *device);
    return window->pos();
}

void showAfter(QWidget *window, QWidget *first)
{
    if (windowSystemTellsPlaces() || !window->isVisible())
        return;
    first->winId(); // its native window, to hear of its exposure
    if (first->windowHandle()->isExposed())
        return; // already there: nothing to wait for
    window->hide();
    new ShowWhenExposed(window, first->windowHandle());
}

bool windowSystemTellsPlaces()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void preferPlaceableWindowSystem(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0 || std::strncmp(argv[i], "--platform=", 11) == 0)
            return;
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                                qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (waylandSession && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

QRect onScreens(const QRect &outer, const QList<QRect> &screens)
{
    if (screens.isEmpty() || std::any_of(screens.begin(), screens.end(),
                                         [&](const QRect &screen) { return screen.contains(outer); }))
        return outer;
    // How far apart two rectangles are (0 when they touch or overlap), squared.
    const auto gap = [](const QRect &a, const QRect &b) {
        const qint64 dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
        const qint64 dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
        return dx * dx + dy * dy;
    };
    const auto overlap = [](const QRect &a, const QRect &b) {
        const QRect common = a.intersected(b);
        return qint64(common.width()) * common.height();
    };
    const QRect &screen =
        *std::min_element(screens.begin(), screens.end(), [&](const QRect &a, const QRect &b) {
            const qint64 overA = overlap(outer, a), overB = overlap(outer, b);
            return overA != overB ? overA > overB : gap(outer, a) < gap(outer, b);
        });
    const auto within = [](int start, int length, int first, int room) {
        return length >= room ? first : std::clamp(start, first, first + room - length);
    };
    return QRect(QPoint(within(outer.x(), outer.width(), screen.x(), screen.width()),
                        within(outer.y(), outer.height(), screen.y(), screen.height())),
                 outer.size());
}

std::optional<QPoint> moveOntoScreens(QWidget *window, std::optional<QPoint> from)
{
    // Until the window manager has put the window on the screen it may report it anywhere (i3 first
    // frames a window off the screen); the place asked for is brought onto the screens anyway.
    const QWindow *handle = window->windowHandle();
    if (!window->isVisible() || !windowSystemTellsPlaces() || !handle || !handle->isExposed())
        return std::nullopt;
    const QRect now(from.value_or(outerPosition(window)), outerSize(window));
    if (onScreens(now, availableAreas()) == now)
        return std::nullopt;
    moveOuter(window, now.topLeft());
    return now.topLeft();
}

void keepOnScreens(QWidget *window)
{
    // Found by its name: the keeper has no meta-object of its own for findChild to cast to.
    if (!window->findChild<QObject *>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}

} // namespace platform
