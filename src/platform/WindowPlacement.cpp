#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace {

using Target = std::function<QPoint(const QWidget *)>;

bool frameKnown(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) ||
           (handle && !handle->frameMargins().isNull());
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
    const auto window = xcb_window_t(handle->winId());
    const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                              &free);
    const xcb_atom_t moveResize = atom(c, "_NET_MOVERESIZE_WINDOW");
    if (!tree || moveResize == XCB_ATOM_NONE)
        return false;
    // Only a window manager that says it takes the request; another would ignore it.
    const XReply<xcb_get_property_reply_t> supported(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, tree->root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &free);
    if (!supported || supported->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / int(sizeof(xcb_atom_t));
    if (std::find(atoms, atoms + count, moveResize) == atoms + count)
        return false;

    const QPoint device = toDevice(handle, outer);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = moveResize;
    // North-west gravity (the frame's corner), x and y given, asked by an application.
    event.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (1U << 8) | (1U << 9) | (1U << 12);
    event.data.data32[1] = uint32_t(device.x());
    event.data.data32[2] = uint32_t(device.y());
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    return true;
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
    QPoint outer(at->dst_x, at->dst_y);
    const XReply<xcb_get_property_reply_t> frame(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &free);
    if (frame && frame->format == 32 && xcb_get_property_value_length(frame.get()) == 16) {
        const auto *ltrb = static_cast<const uint32_t *>(xcb_get_property_value(frame.get()));
        outer -= QPoint(int(ltrb[0]), int(ltrb[2]));
    }
    return outer;
}

void place(QWidget *window, QPoint outer)
{
    QWindow *handle = window->windowHandle();
    if (!handle) {
        // Before the native window exists a move is taken as the frame's position.
        window->move(outer);
    } else if (const QMargins frame = handle->frameMargins(); window->isVisible() && !frame.isNull()) {
        // Framed: the frame's corner, asked of the window manager as a pager would.
        if (!askWindowManager(handle, outer)) {
            // Elsewhere the inner window's corner, worked out from the frame. Asked as the frame's
            // corner, a window manager may take a corner that is where the inner window already
            // stands for a program's mistake and leave the window where it is.
            handle->setPosition(outer + QPoint(frame.left(), frame.top()));
        }
    } else {
        // Not framed yet: frame-inclusive, so that the window manager puts the frame's corner there
        // when it frames the window. Sent even where the toolkit believes the window stands already,
        // and only this one request: a window manager may merge requests and read them all by the
        // gravity of the first.
        handle->setFramePosition(outer);
    }
}

// Asks for the place again once the window manager has framed the window (on the first move, show
// or paint after that; the first paint comes in any case): a resize in between may have let the window
// manager take the corner for the inner window's, which frames the window where it stands and moves
// nothing, and a bottom-right place needs the frame's size. Once only, so that a later move by the
// user stands.
class PlaceWhenFramed : public QObject {
public:
    PlaceWhenFramed(QWidget *window, Target target) : QObject(window), m_target(std::move(target))
    {
        setObjectName(QStringLiteral("PlaceWhenFramed"));
        window->installEventFilter(this);
    }

    static void cancel(QWidget *window)
    {
        const QObjectList children = window->children(); // a copy: deleting changes the list
        for (QObject *child : children)
            if (auto *pending = dynamic_cast<PlaceWhenFramed *>(child))
                delete pending;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        auto *window = static_cast<QWidget *>(watched);
        if ((type == QEvent::Move || type == QEvent::Show || type == QEvent::Paint) && frameKnown(window)) {
            window->removeEventFilter(this);
            deleteLater();
            if (const QPoint target = m_target(window); window->frameGeometry().topLeft() != target)
                place(window, target);
        }
        return false;
    }

private:
    Target m_target;
};

void placeBy(QWidget *window, const Target &target)
{
    PlaceWhenFramed::cancel(window);
    place(window, target(window));
    if (!frameKnown(window))
        new PlaceWhenFramed(window, target);
}

} // namespace

void moveOuter(QWidget *window, QPoint outer)
{
    placeBy(window, [outer](const QWidget *) { return outer; });
}

void moveOuterBottomRight(QWidget *window, QPoint corner)
{
    placeBy(window, [corner](const QWidget *w) {
        const QMargins frame = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        const QSize outer = w->size().grownBy(frame);
        return corner - QPoint(outer.width(), outer.height());
    });
}

QPoint outerPosition(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (handle && window->isVisible())
        if (const std::optional<QPoint> device = outerOnServer(handle))
            return fromDevice(handle, *device);
    return window->pos();
}

} // namespace platform
