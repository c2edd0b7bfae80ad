#pragma once

#include "core/digits/DigitValue.h"

#include <QString>

#include <cstdint>

namespace core {

// The four formatting properties of a seven-segment field, as stored (possibly unchecked, when they
// came from a saved layout or the settings dialog).
struct DigitFormat {
    std::int16_t zeroMode = 0;
    std::int16_t fillZero = 0;
    std::int16_t shift = 0;
    std::int16_t keta = 4;
};

// The text a field lights for `value`: zero substitution by ZeroMode, zero filling, Shift blanks on the
// right, then the last Keta characters. The field draws it right-aligned over a row of unlit "8"s.
QString formatDigits(const DigitValue &value, const DigitFormat &format);

// Whether a text reads as a number for zero filling: a finite decimal number, blanks around it allowed.
bool readsAsNumber(QStringView text, double *number = nullptr);

} // namespace core
