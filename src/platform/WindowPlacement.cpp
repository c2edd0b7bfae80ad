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
    if (QWindow *handle = window->windowHandle()) {
        // Frame-inclusive: the window manager puts the frame's corner there, and the request is sent
        // even where the toolkit believes the window stands already. Only this one request: a window
        // manager may merge requests and read them all by the gravity of the first.
        handle->setFramePosition(outer);
    } else {
        // Before the native window exists a move is taken as the frame's position.
        window->move(outer);
    }
}

// Asks for the place again on the first move after the window manager has framed the window: a
// resize in between may have let it take the corner for the inner window's, and a bottom-right
// place needs the frame's size.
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
        auto *window = static_cast<QWidget *>(watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Show) && frameKnown(window)) {
            place(window, m_target(window));
            deleteLater();
            window->removeEventFilter(this);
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
