#pragma once

#include <QIODevice>
#include <QStringList>

// k27-ticket: checks and renders ticket plug-ins (*.4SP) as K27 reads and draws them. The whole
// command runs here so tests need no process; drawing needs a QGuiApplication.
namespace ticket_tool {

enum ExitCode : int {
    kExitOk = 0,      // done; for check: no problems found
    kExitBadData = 1, // the file is not a plug-in K27 accepts
    kExitTrouble = 2, // wrong arguments, or a file that cannot be read or written
};

// `args` are the arguments after the program name.
int runTicketTool(const QStringList &args, QIODevice &out, QIODevice &err);

} // namespace ticket_tool
