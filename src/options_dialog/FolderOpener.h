#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace settings {

// Opens a data folder in the file manager. Only a path naming an existing folder is handed on, as a
// local-file URL: a file — a program above all — is never opened or run, and an empty or missing
// path does nothing. Returns whether the folder was handed on.
using UrlOpener = std::function<bool(const QUrl &)>;
bool openDataFolder(const QString &path, const UrlOpener &open);

// The desktop's handler (QDesktopServices::openUrl).
UrlOpener desktopUrlOpener();

} // namespace settings
