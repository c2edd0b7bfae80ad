#pragma once

#include "core/digits/DegitLayout.h"
#include "core/options/Options.h"

#include <cstdint>

namespace core::dotmatrix {

// The stop-name board's properties with their design values.
struct ChimeiProperties {
    Colour BackColor = 0x00808080; // grey 128, 128, 128
    Colour ForeColor = 0x0000BEFF; // amber: red 255, green 190, blue 0
    std::int16_t Speed = 5;
    std::int32_t ScrollStartWait = 1500;
    std::int16_t Mode = 0;
    std::int16_t Appearance = 1;
    std::int16_t FontMode = 0;
    bool FontBold = false;

    friend bool operator==(const ChimeiProperties &, const ChimeiProperties &) = default;
};

// The saved layout: "BackColor", "ForeColor", "Speed", "ScrollStartWait", "Mode", "Appearance",
// "FontMode", "FontBold" in this order, each left out when it holds its default.
DegitLayout saveChimeiLayout(const ChimeiProperties &p);
// Every key read with its default (matched without regard to case), values taken unchecked.
ChimeiProperties loadChimeiLayout(const DegitLayout &layout);

} // namespace core::dotmatrix
