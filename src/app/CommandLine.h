#pragma once

#include <QStringList>

#include <optional>

// What K27 answers on the command line before any window is made.
namespace cli {

// --help and --version print and end the program, without a display; nullopt: start as usual.
std::optional<int> answerInformationOptions(int argc, char *argv[]);

// K27 takes no other arguments (Qt's own are gone from `arguments` by now): one is refused with a
// line on the standard error, exit status 2.
std::optional<int> refuseUnknownArguments(const QStringList &arguments);

} // namespace cli
