#include "support/WindowManagerFrames.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace support {

bool windowManagerFrames()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // Asked again after 1, 3, 7 and 15 s (a request lost while starting), never unmapped: on a busy
    // machine framing may take longer than a second (kwin_x11), and an unmap in between has the window
    // manager let it go.
    bool framed = false;
    for (int tries = 0, remap = 0; tries < 300 && !framed; ++tries) {
        if (tries == remap) {
            remap = 2 * remap + 10;
            xcb_map_window(c, probe);
        }
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr), &free);
        framed = tree && tree->parent != screen->root;
        if (!framed)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    xcb_destroy_window(c, probe);
    xcb_disconnect(c);
    return framed;
}

} // namespace support
