#include "k27-fare/Arguments.h"
#include "k27-fare/FareTool.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fare_tool::kExitTrouble;
    QString error;
    const std::optional<QStringList> args = fare_tool::argumentsAsText(argc, argv, error);
    if (!args) {
        err.write(QStringLiteral("k27-fare: %1\n").arg(error).toUtf8());
        return fare_tool::kExitTrouble;
    }
    return fare_tool::runFareTool(*args, out, err);
}
