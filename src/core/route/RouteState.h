#pragma once

#include <QString>

#include <cstdint>

namespace core {

struct RouteState {
    QString RouteText;          // as entered: 0…5 digits, leading zeros kept
    std::int16_t Section = 0;   // 1…300 once set: starting row and first fare slot filled
    std::int16_t StopIndex = 0; // 0-based; the stop shown is row StopIndex + 1
    std::int16_t StopCount = 0; // records of the last fare file whose count was read, at most 301
    QString KeptDate;           // for the ticket preview
};

} // namespace core
