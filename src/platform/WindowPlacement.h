#pragma once

#include <QPoint>

class QWidget;

namespace platform {

// Top-level windows are placed by their outer corner, the window manager's frame included, which is
// also what the settings file stores. A window manager frames a new window only after it is shown,
// so until the frame is known the place is asked for again once it is.

// The outer top-left corner at `outer`, even where the toolkit believes the window already stands.
void moveOuter(QWidget *window, QPoint outer);

// The outer bottom-right corner at `corner` (exclusive: a window of width w starts at corner.x − w).
void moveOuterBottomRight(QWidget *window, QPoint corner);

// Where the outer top-left corner stands now. Asked of the window system where it can be: the
// toolkit learns of a move by the window manager only when told, and a close may come first.
QPoint outerPosition(const QWidget *window);

} // namespace platform
