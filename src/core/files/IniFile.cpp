/*
 * Lets QSettings fill a scratch file in a temporary folder, then passes its bytes to
 * replaceFile(), so a failed write or check ends before the target is touched.
 */
#include "core/files/IniFile.h"

#include "core/files/ReplaceFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace core::files {

bool replaceIniFile(const QString &path, const std::function<void(QSettings &)> &write,
                    const std::function<bool(const QString &scratch)> &check)
{
    QTemporaryDir scratchDir;
    if (path.isEmpty() || !scratchDir.isValid())
        return false;
    const QString scratch = scratchDir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings file(scratch, QSettings::IniFormat);
        write(file);
        // Flushes now, because status() can only report a write error once the write was tried.
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    if (check && !check(scratch))
        return false;
    QFile written(scratch);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    // Leftovers never block the save, since replaceFile() picks a fresh random name, so the count
    // is ignored.
    removeLeftoverTemporaries(path);
    return replaceFile(path, written.readAll()).ok();
}

} // namespace core::files
