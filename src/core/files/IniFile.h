#pragma once

#include <QSettings>
#include <QString>

#include <functional>

namespace core::files {

// Replaces the INI file at `path` in one step with what `write` puts into it. QSettings writes in place
// and does not tell of a full disk at its last flush: it writes a scratch copy, which `check` (when
// given) reads back, and which then replaces the file whole. False when anything fails; the old file
// stays.
bool replaceIniFile(const QString &path, const std::function<void(QSettings &)> &write,
                    const std::function<bool(const QString &scratch)> &check = {});

} // namespace core::files
