#pragma once

namespace platform {

// Top-level windows that are plain widgets (the panel, the control panel) are reported to assistive
// tools as windows (the toolkit reports them as a client area, "filler" on AT-SPI). Once, at start.
void installWindowRoles();

} // namespace platform
