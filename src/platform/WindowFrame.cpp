#include "platform/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// The Motif window manager hints, which X11 window managers read for a window's boxes and actions.
enum : std::uint32_t {
    kHintsFunctions = 1,
    kHintsDecorations = 2,
    kFunctionMove = 4,
    kFunctionClose = 32,
    kDecorationBorder = 2,
    kDecorationTitle = 8,
    kDecorationMenu = 16,
};

void writeHints(const QWidget *window, DesignedFrame frame)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !window->windowHandle())
        return;
    const char *name = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &free);
    if (!atom)
        return;
    // flags, functions, decorations, input mode, status. The close box lives in the window menu.
    const std::array<std::uint32_t, 5> hints =
        frame == DesignedFrame::TitleAndClose
            ? std::array<std::uint32_t, 5>{kHintsFunctions | kHintsDecorations,
                                           kFunctionMove | kFunctionClose,
                                           kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0}
            : std::array<std::uint32_t, 5>{kHintsFunctions | kHintsDecorations, kFunctionMove,
                                           kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32,
                        uint32_t(hints.size()), hints.data());
    xcb_flush(c);
}

// Asks for the size alone. The toolkit's resize sends its own idea of the place with it, which is out
// of date while the window manager is still moving the window: the window would be moved back.
void askSize(QWindow *window, QSize size)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) {
        window->resize(size);
        return;
    }
    const qreal ratio = window->devicePixelRatio();
    const std::array<std::uint32_t, 2> device{std::uint32_t(qRound(size.width() * ratio)),
                                              std::uint32_t(qRound(size.height() * ratio))};
    xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         device.data());
    xcb_flush(c);
}

// Writes the hints over the toolkit's once the native window exists (before it is mapped, when window
// managers read them) and again at each show, in case the toolkit has written its own since.
class FrameRequest : public QObject {
public:
    FrameRequest(QWidget *window, DesignedFrame frame) : QObject(window), m_frame(frame)
    {
        window->installEventFilter(this);
        if (window->windowHandle())
            writeHints(window, frame);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool created = event->type() == QEvent::PlatformSurface &&
                             static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                                 QPlatformSurfaceEvent::SurfaceCreated;
        auto *window = static_cast<QWidget *>(watched);
        if (created || event->type() == QEvent::Show) {
            writeHints(window, m_frame);
            m_askedAgain = false;
        } else if (const QSize fixed = window->minimumSize();
                   event->type() == QEvent::Resize && window->isVisible() && fixed == window->maximumSize()) {
            // A window manager may make a fixed-size window taller than asked (fluxbox adds its handle's
            // height) yet takes the size when asked again. Once per show and size: one that insists
            // keeps its way.
            if (fixed != m_fixed) {
                m_fixed = fixed;
                m_askedAgain = false;
            }
            if (window->size() != fixed && !m_askedAgain) {
                m_askedAgain = true;
                askSize(window->windowHandle(), fixed);
            }
        }
        return false;
    }

private:
    DesignedFrame m_frame;
    QSize m_fixed;             // the fixed size at the last resize
    bool m_askedAgain = false; // whether it has been asked for again
};

} // namespace

void askDesignedFrame(QWidget *window, DesignedFrame frame)
{
    new FrameRequest(window, frame);
}

} // namespace platform
