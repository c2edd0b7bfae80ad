#pragma once

#include <cstdint>

namespace core {

// The backlight modes of the panel face, in the order of the buttons OFF, ON1, ON2.
enum class Backlight : std::int16_t { Off = 0, On1 = 1, On2 = 2 };

// The one holder of the backlight mode. Applying the options re-applies the mode held.
class BacklightOwner {
public:
    virtual ~BacklightOwner() = default;
    virtual Backlight backlight() const = 0;
    // Applies the mode to the panel (picture and ticket-number colour), also when it is the one held.
    virtual void setBacklight(Backlight mode) = 0;
};

} // namespace core
