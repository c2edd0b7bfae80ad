#pragma once

#include "core/digits/SevenSegment.h"

#include <QPainterPath>
#include <QPointF>

#include <array>
#include <cstdint>

class QColor;
class QPainter;

namespace controls {

// Draws seven-segment glyphs, one per digit position, so no digit font has to be installed.
// The segment shapes are built once per style and cell and reused for every glyph.
class SevenSegmentPainter {
public:
    enum class Style {
        Classic,  // upright segments with pointed ends (DegitStyle 0 and any other value)
        Slanted,  // the classic shapes leaning forward (DegitStyle 1)
        Bevelled, // thin segments with mitred corners (DegitStyle 2)
    };
    static Style styleOf(int degitStyle);

    SevenSegmentPainter(Style style, core::DegitCell cell, bool bold, int charExtra,
                        double devicePixelRatio = 1);

    // The lit segments of one glyph, in the cell whose top-left corner is `topLeft` (logical pixels,
    // rounded to the nearest device pixel of a painter on a device of this pixel ratio).
    void drawGlyph(QPainter &painter, QPointF topLeft, std::uint8_t segments, const QColor &colour) const;

    // The outline of one segment relative to the cell's top-left corner.
    const QPainterPath &segmentPath(core::Segment segment) const;
    // A point well inside the segment, relative to the cell (tests sample the face there).
    QPointF segmentCentre(core::Segment segment) const;

    Style style() const { return m_style; }
    core::DegitCell cell() const { return m_cell; }
    double devicePixelRatio() const { return m_devicePixelRatio; }

private:
    static int indexOf(core::Segment segment);

    Style m_style;
    core::DegitCell m_cell;
    double m_devicePixelRatio;
    std::array<QPainterPath, 7> m_paths;
    std::array<QPointF, 7> m_centres;
    mutable std::array<QPainterPath, 128> m_glyphs;
};

} // namespace controls
