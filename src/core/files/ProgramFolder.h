#pragma once

#include <QByteArray>
#include <QString>

// Where the running program lives. The folder is found by its real bytes: where the application
// path cannot be told (a folder name that is not valid in the file names' encoding comes back
// empty), the link /proc/self/exe is read, and a folder whose bytes no text can hold is reached
// through a descriptor held open for the run (/proc/self/fd/N). Files beside the program are
// only ever read and written inside that folder.
namespace core::files {

struct ProgramLocation {
    QString folder;   // empty when the program cannot tell where it lives
    QString baseName; // the program's file name without its extension
    bool known() const { return !folder.isEmpty() && !baseName.isEmpty(); }
};

// Found once and kept for the run.
const ProgramLocation &programLocation();

// The same from the two sources: the application path as Qt gives it, and the bytes of the
// executable's link (empty when it cannot be read).
ProgramLocation locateProgram(const QString &applicationFilePath, const QByteArray &executableLink);

} // namespace core::files
