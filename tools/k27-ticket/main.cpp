#include "k27-ticket/TicketTool.h"

#include <QFile>
#include <QGuiApplication>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt's note about a missing XDG_RUNTIME_DIR (a root shell, a CI job) means nothing for a picture
// written to a file and would only mix into the tool's own report.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR"))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing a ticket into a picture needs no screen, so the tool also runs where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtHandler = qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ticket_tool::kExitTrouble;
    return ticket_tool::runTicketTool(app.arguments().mid(1), out, err);
}
