#pragma once

#include "core/route/FareSlots.h"

#include <array>

// Where the panel's fare fields and their ticket numbers stand, in twips, as designed, by row and
// column. Kept apart from the window so that the start-up floor draws the very same panel.
namespace panel {

inline constexpr std::array<int, core::kFareSlotColumns> kDegitX{885,  1725, 2580, 3420,
                                                                 4275, 5115, 5955, 6810};
inline constexpr std::array<int, core::kFareSlotRows> kDegitY{705, 1290, 1860, 2445, 3030};
inline constexpr std::array<int, core::kFareSlotRows> kLabelY{450, 1005, 1590, 2175, 2760};
inline constexpr std::array<std::array<int, core::kFareSlotColumns>, core::kFareSlotRows> kLabelX{{
    {885, 1740, 2550, 3405, 4275, 5115, 5955, 6810},
    {885, 1710, 2550, 3405, 4260, 5085, 5925, 6780},
    {885, 1725, 2550, 3405, 4275, 5115, 5955, 6810},
    {885, 1725, 2565, 3405, 4275, 5115, 5955, 6810},
    {885, 1725, 2565, 3405, 4275, 5115, 5955, 6810},
}};
inline constexpr int kSlotWidth = 780, kSlotHeight = 300, kLabelHeight = 240;

} // namespace panel
