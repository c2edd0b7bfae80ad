#pragma once

#include <QString>

// The panel's view kept between runs in a file of its own beside the settings file, whose layout
// has no room for it.
namespace panel {

inline constexpr int kMaxZoom = 6;

struct PanelView {
    int zoom = 1;            // the window's zoom, 1 … 6
    bool fullScreen = false; // shown on the whole of `screen`
    QString screen;          // the screen's name as the window system gives it
    friend bool operator==(const PanelView &, const PanelView &) = default;
};

// A missing or unreadable file, or values out of range, give the designed view for what is wrong.
PanelView readPanelView(const QString &path);
// False when the file could not be written whole; the old one is then left as it was.
bool writePanelView(const QString &path, const PanelView &view);

} // namespace panel
