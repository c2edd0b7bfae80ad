#pragma once

namespace support {

// Maps a small window of its own on the display until the window manager frames it: only then does a
// window manager that is still starting take a new window's map request. False when none framed it
// within 30 s.
bool windowManagerFrames();

} // namespace support
