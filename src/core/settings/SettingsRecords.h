#pragma once

#include "core/options/Options.h"
#include "core/route/FareSlots.h"
#include "core/settings/OptionFields.h"

#include <QString>

#include <array>
#include <cstdint>

// The records of K27.in4 as they stand in the file: raw 16-bit and 32-bit values, so that a value a
// control would refuse (a list index beyond its list, say) survives reading and is refused when it is
// applied, after everything before it.
namespace core {

// Records 1 to 6, the options dialog's controls: OptionInfo (core/settings/OptionFields.h).

// Record 7: the control panel's state. Positions are twips.
struct CtrlDataInfo {
    std::int16_t BackFrameIndex = 0;
    std::array<std::int32_t, 2> HScroll1{1, 0}; // scroll speed 1…2000, start pause 0…3000
    std::int16_t Check2 = 0;                    // "深夜料金"
    std::int16_t Check4 = 0;                    // ticket preview shown
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const CtrlDataInfo &, const CtrlDataInfo &) = default;
};

// The control panel's two scroll bars take these values only, and a record holding others is refused.
struct ScrollRange {
    std::int32_t min, max;
    constexpr bool contains(std::int32_t value) const { return value >= min && value <= max; }
};
inline constexpr std::array<ScrollRange, 2> kHScroll1Range{{{1, 2000}, {0, 3000}}};

// Record 8: the panel window's position in twips.
struct FormInfo {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const FormInfo &, const FormInfo &) = default;
};

// Record 11, once per fare digit Degit(1…40).
struct DegitFormat {
    std::int16_t Shift = 0;
    std::int16_t ZeroMode = 0;
    std::int16_t FillZero = 0;
    friend bool operator==(const DegitFormat &, const DegitFormat &) = default;
};

// Everything the file holds, in file order.
struct SettingsFile {
    OptionInfo options;
    CtrlDataInfo ctrl;
    FormInfo form;
    CustColors custColors{};
    std::array<DegitFormat, kFareSlots> degitFormats{}; // Degit(1) at index 0
    friend bool operator==(const SettingsFile &, const SettingsFile &) = default;
};

} // namespace core
