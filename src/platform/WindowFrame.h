#pragma once

class QWidget;

namespace platform {

// The frame a window is designed with. The toolkit words its request to the window manager from its
// window flags, and cannot ask for a title bar with a close box alone, or one with no box at all (it
// asks for every decoration then): these are asked for exactly.
enum class DesignedFrame {
    TitleAndClose, // a dialog frame with a close box: moved and closed, never minimised or maximised
    TitleOnly,     // a dialog frame without boxes: only moved; a button of the window is its way out
};

// From now on and at every show, where the window system takes such requests (X11). A fixed-size
// window the window manager maps at another size is asked for its size again.
void askDesignedFrame(QWidget *window, DesignedFrame frame);

} // namespace platform
