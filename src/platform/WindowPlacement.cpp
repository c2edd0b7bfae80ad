#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace platform {

namespace {

using Target = std::function<QPoint(const QWidget *)>;

bool frameKnown(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) ||
           (handle && !handle->frameMargins().isNull());
}

void place(QWidget *window, QPoint outer)
{
    QWindow *handle = window->windowHandle();
    if (!handle) {
        // Before the native window exists a move is taken as the frame's position.
        window->move(outer);
    } else if (const QMargins frame = handle->frameMargins(); window->isVisible() && !frame.isNull()) {
        // Framed: the inner window's corner, worked out from the frame. Asked as the frame's corner,
        // a window manager may take a corner that is where the inner window already stands for a
        // program's mistake and leave the window where it is.
        handle->setPosition(outer + QPoint(frame.left(), frame.top()));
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

} // namespace platform
