#pragma once

#include "remote/controller/ControllerMapping.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QString>

#include <functional>
#include <optional>

// The user's mapping file, followed while K27 runs: an edit takes effect when it is saved, and what
// cannot be read in it is named on the standard error then, each line with the file. Without the
// file the standard mapping holds. The folder is watched as well, since editors save by replacing
// the file and the file may not be there yet.
namespace remote {

class ControllerMappingFile {
public:
    // `changed` is told each mapping read after the first, which mapping() gives at once.
    ControllerMappingFile(const QString &path, std::function<void(const ControllerMapping &)> changed);

    const ControllerMapping &mapping() const { return m_mapping; }

private:
    void read();

    QString m_path;
    std::function<void(const ControllerMapping &)> m_changed;
    QFileSystemWatcher m_watcher;
    bool m_started = false;
    std::optional<QByteArray> m_bytes; // what was read last; empty when there was no file to read
    QString m_refusal;                 // why the file could not be read last time
    ControllerMapping m_mapping = ControllerMapping::standard();
};

} // namespace remote
