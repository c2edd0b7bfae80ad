#pragma once

#include "core/digits/DegitLayout.h"
#include "core/digits/DigitFormat.h"
#include "core/digits/DigitValue.h"
#include "core/options/Options.h"

#include <cstdint>

namespace core {

// The persisted properties of a seven-segment field with their defaults, in the order they are saved.
struct DegitProperties {
    Colour BaseForeColor = 9868950;  // &H969696, the unlit row
    Colour DegitForeColor = 7525112; // &H72D2F8, lit segments
    std::int16_t FillZero = 0;
    std::int16_t ZeroMode = 0;
    std::int16_t Shift = 0;
    std::int16_t Keta = 4;
    std::int16_t DegitSize = 0;
    std::int16_t DegitStyle = 0;
    DigitValue Value = std::int32_t{0};
    bool UserSet = true;
    Colour BackColor = 8421504; // &H808080, the face

    DigitFormat format() const { return {ZeroMode, FillZero, Shift, Keta}; }

    friend bool operator==(const DegitProperties &, const DegitProperties &) = default;
};

// The eleven keys in saving order; a value equal to its default is not written.
DegitLayout saveDegitLayout(const DegitProperties &properties);

// Every key read with its default and taken as it stands: no range checks. A value of the wrong kind
// falls back to the default; numbers too large for their property saturate.
DegitProperties loadDegitLayout(const DegitLayout &layout);

} // namespace core
