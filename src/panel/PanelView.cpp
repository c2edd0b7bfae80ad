#include "panel/PanelView.h"

#include "core/files/ReplaceFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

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
    if (ok && zoom >= 1 && zoom <= kMaxZoom)
        view.zoom = zoom;
    view.screen = file.value(kScreenKey).toString();
    view.fullScreen = file.value(kFullScreenKey).toBool() && !view.screen.isEmpty();
    return view;
}

bool writePanelView(const QString &path, const PanelView &view)
{
    // QSettings quotes what a screen name may hold, but writes in place: it writes a scratch copy,
    // which then replaces the file whole.
    QTemporaryDir scratchDir;
    if (path.isEmpty() || !scratchDir.isValid())
        return false;
    const QString scratch = scratchDir.filePath(QStringLiteral("panel.ini"));
    {
        QSettings file(scratch, QSettings::IniFormat);
        file.setValue(kZoomKey, view.zoom);
        file.setValue(kFullScreenKey, view.fullScreen);
        file.setValue(kScreenKey, view.screen);
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    QFile written(scratch);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    core::files::removeLeftoverTemporaries(path);
    return core::files::replaceFile(path, written.readAll()).ok();
}

} // namespace panel
