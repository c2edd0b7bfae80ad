#pragma once

#include <QString>

#include <cstdint>
#include <variant>

namespace core {

// What a seven-segment field holds: nothing, a number or a text, kept exactly as assigned.
using DigitValue = std::variant<std::monostate, std::int32_t, QString>;

} // namespace core
