#pragma once

// The panel's fare slots: five rows of eight, numbered 1 … 40 row by row, so slot n stands in row
// (n − 1) / 8 and column (n − 1) % 8. A stop's Column[1 … 40] are their fares.
namespace core {

inline constexpr int kFareSlotRows = 5;
inline constexpr int kFareSlotColumns = 8;
inline constexpr int kFareSlots = kFareSlotRows * kFareSlotColumns;

} // namespace core
