#pragma once

#include <QIODevice>
#include <QStringList>

// k27-fare: makes and inspects fare files. The whole command runs here so tests need no process.
namespace fare_tool {

enum ExitCode : int {
    kExitOk = 0,      // done; for check: no problems found
    kExitBadData = 1, // the CSV has errors, or the fare file is damaged or unusable
    kExitTrouble = 2, // wrong arguments, or a file that cannot be read or written
};

// `args` are the arguments after the program name.
int runFareTool(const QStringList &args, QIODevice &out, QIODevice &err);

} // namespace fare_tool
