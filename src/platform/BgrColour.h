#pragma once

#include "core/options/Options.h"

#include <QColor>

// Colours are kept as Windows keeps them, 0x00BBGGRR: red in the low byte, the top byte unused.
namespace platform {

inline QColor toQColor(core::Colour bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline core::Colour fromQColor(const QColor &colour)
{
    return core::Colour(colour.red()) | core::Colour(colour.green()) << 8 | core::Colour(colour.blue()) << 16;
}

} // namespace platform
