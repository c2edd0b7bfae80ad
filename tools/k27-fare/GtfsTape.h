#pragma once

#include "core/tape/TapeFile.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

// The announcement tape of an imported route. All of its wording lives in GtfsTape.cpp.
namespace fare_tool::gtfs {

struct TapeWords {
    QString agency;             // the operator, as it is read aloud; may be empty
    QString route;              // the route's name, as it is read aloud; may be empty
    QString headsign;           // where the bus goes, as it is read aloud
    std::vector<QString> stops; // every stop in driving order, as read aloud
};

// An opening line (no step), then one line per following stop that steps the fare display to it.
std::vector<core::TapeEntry> makeTape(const TapeWords &words);

// NNtp.csv: CP932, CR LF, each line "text",step,sound; K27's tape reader reads it back unchanged.
QByteArray formatTapeFile(std::span<const core::TapeEntry> entries);

} // namespace fare_tool::gtfs
