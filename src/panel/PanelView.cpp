/*
 * Keeps the panel's view as three keys of an INI file; what is missing or unusable falls back to
 * the defaults of PanelView.
 */
#include "panel/PanelView.h"

#include "core/files/IniFile.h"

#include <QFile>
#include <QSettings>

namespace panel {

namespace {

const QString kZoomKey = QStringLiteral("Panel/Zoom");
const QString kFullScreenKey = QStringLiteral("Panel/FullScreen");
const QString kScreenKey = QStringLiteral("Panel/Screen");

} // namespace

PanelView readPanelView(const QString &path)
{
    PanelView view;
    if (path.isEmpty() || !QFile::exists(path))
        return view;
    const QSettings file(path, QSettings::IniFormat);
    bool ok = false;
    const int zoom = file.value(kZoomKey).toInt(&ok);
    // A missing key or text that is no number leaves ok false; 0 or 7 is refused as well, and the
    // zoom stays 1.
    if (ok && zoom >= 1 && zoom <= kMaxZoom)
        view.zoom = zoom;
    view.screen = file.value(kScreenKey).toString();
    // Full screen needs a named screen: true stored with an empty name reads back as windowed.
    view.fullScreen = file.value(kFullScreenKey).toBool() && !view.screen.isEmpty();
    return view;
}

bool writePanelView(const QString &path, const PanelView &view)
{
    return core::files::replaceIniFile(path, [&view](QSettings &file) {
        file.setValue(kZoomKey, view.zoom);
        file.setValue(kFullScreenKey, view.fullScreen);
        file.setValue(kScreenKey, view.screen);
    });
}

} // namespace panel
