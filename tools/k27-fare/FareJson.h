#pragma once

#include "core/route/StopTable.h"

#include <QByteArray>

#include <span>

namespace fare_tool {

// {"count": N, "stops": [{"name": "…", "ticket": 0, "columns": [150 integers]}, …]} on one line, UTF-8.
// `count` is the file's own count, which differs from the records given when the file is damaged.
QByteArray formatFareJson(int count, std::span<const core::StopRecord> records);

} // namespace fare_tool
