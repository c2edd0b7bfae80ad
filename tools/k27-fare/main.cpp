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
    // By descriptor, not FILE*: each write reaches write(2), so a full disk is seen at once.
    if (!out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(2, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fare_tool::kExitTrouble;
    QString error;
    const std::optional<QStringList> args = fare_tool::argumentsAsText(argc, argv, error);
    if (!args) {
        err.write(QStringLiteral("k27-fare: %1\n").arg(error).toUtf8());
        return fare_tool::kExitTrouble;
    }
    const int code = fare_tool::runFareTool(*args, out, err);
    // A dump sent to a full disk must not end as if it were whole.
    if (out.error() != QFileDevice::NoError) {
        err.write(QStringLiteral("k27-fare: cannot write the output: %1\n").arg(out.errorString()).toUtf8());
        return fare_tool::kExitTrouble;
    }
    return code;
}
