#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace platform {

// Top-level windows are placed by their outer corner, the window manager's frame included, which is
// also what the settings file stores. A window manager frames a new window only after it is shown,
// so until the frame is known the place is asked for again once it is. Every place asked for is
// first brought onto the screens that exist now.

// The outer top-left corner at `outer`, even where the toolkit believes the window already stands.
void moveOuter(QWidget *window, QPoint outer);

// The outer bottom-right corner at `corner` (exclusive: a window of width w starts at corner.x − w).
void moveOuterBottomRight(QWidget *window, QPoint corner);

// Where the outer top-left corner stands now. Asked of the window system where it can be: the
// toolkit learns of a move by the window manager only when told, and a close may come first. Where
// the window system keeps places to itself (a Wayland compositor), the place last asked for.
QPoint outerPosition(const QWidget *window);

// False where the window system places windows itself and tells no program where (Wayland).
bool windowSystemTellsPlaces();

// Where the window system places windows itself (Wayland), it places a new one against those already
// on the screen, but one mapped in the same instant as another as if alone, and the later one mapped
// covers the earlier. There a shown `window` is taken off the screen until `first` has been exposed,
// then shown again: placed beside it where the compositor looks for room, and above it. Elsewhere
// nothing changes.
void showAfter(QWidget *window, QWidget *first);

// In a Wayland session with Xwayland at hand, runs through it (the xcb plug-in), where K27 can place
// its windows, unless the user asked for a plug-in (QT_QPA_PLATFORM, -platform). Before the application
// object exists.
void preferPlaceableWindowSystem(int argc, char **argv);

// A window's outer rectangle on the screens `screens` (their available areas): where it stands when
// it is wholly on one of them, otherwise moved as little as it takes to be wholly on the one it
// overlaps most, or on the nearest when it overlaps none. One larger than that screen keeps its
// top-left corner on it.
QRect onScreens(const QRect &outer, const QList<QRect> &screens);

// Moves a shown window that stands off the screens (in part or wholly) onto them; where it stood
// before when it moved, nullopt when it stays. `from`: where it stood, read before a resize that the
// window manager may answer by moving the window itself (icewm moves one that grows off the screen).
std::optional<QPoint> moveOntoScreens(QWidget *window, std::optional<QPoint> from = std::nullopt);

// Moves the window back onto the screens whenever screens are added, removed or change size while it
// runs, where it would otherwise stand off them (mostly or in part).
void keepOnScreens(QWidget *window);

} // namespace platform
