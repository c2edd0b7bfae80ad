#pragma once

#include "core/route/StopTable.h"

#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <vector>

namespace fare_tool {

// What K27 will make of a fare file, found with the simulator's own reader.
struct FareCheck {
    std::optional<int> count;              // the file's stop count; none when it cannot be read
    std::vector<core::StopRecord> records; // the complete records, in file order
    int largestSection = 0;                // the largest section a route setting accepts; 0 = none
    QStringList problems;
    QStringList notes; // worth knowing, but K27 reads the file all the same
    bool ok() const { return problems.isEmpty(); }
};

FareCheck checkFareFile(QByteArrayView bytes);

// How many of the first `count` records are complete in the file.
int completeRecords(QByteArrayView bytes, int count);

} // namespace fare_tool
