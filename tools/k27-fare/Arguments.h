#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fare_tool {

// The command-line arguments as text. Qt cannot carry bytes that are not UTF-8 through a QString,
// so such an argument (a path from another system's code page) is refused with `error` rather than
// read as a different path, which would read or write somewhere the user did not name.
std::optional<QStringList> argumentsAsText(int argc, const char *const argv[], QString &error);

} // namespace fare_tool
