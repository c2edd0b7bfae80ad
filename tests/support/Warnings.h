#pragma once

#include <QStringList>

#include <functional>

namespace support {

// The warnings (qWarning) written while `run` runs, instead of on standard error.
QStringList warningsDuring(const std::function<void()> &run);

} // namespace support
