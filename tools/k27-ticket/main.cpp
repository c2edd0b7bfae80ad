#include "k27-ticket/TicketTool.h"

#include <QFile>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // Drawing a ticket into a picture needs no screen, so the tool also runs where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ticket_tool::kExitTrouble;
    return ticket_tool::runTicketTool(app.arguments().mid(1), out, err);
}
