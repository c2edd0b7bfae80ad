/*
 * Checks that a path names an existing folder and passes its URL to an opener supplied by the
 * caller.
 */
#include "options_dialog/FolderOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace settings {

bool openDataFolder(const QString &path, const UrlOpener &open)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    // Made absolute first, so a relative path is resolved against the current directory.
    open(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}

UrlOpener desktopUrlOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

} // namespace settings
