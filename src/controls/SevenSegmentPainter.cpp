#include "controls/SevenSegmentPainter.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>

namespace controls {

using core::Segment;

namespace {

// Proportions of the glyph box inside a cell, and of the segments inside the box.
struct Shape {
    double marginX;   // of the advance width, each side
    double marginY;   // of the cell height, top and bottom
    double thickness; // of the box height
    double gap;       // between neighbouring segments, of the thickness
    double slant;     // horizontal lean per unit of height
};

Shape shapeOf(SevenSegmentPainter::Style style)
{
    switch (style) {
    case SevenSegmentPainter::Style::Slanted:
        return {0.10, 0.09, 0.125, 0.22, 0.12};
    case SevenSegmentPainter::Style::Bevelled:
        return {0.13, 0.09, 0.085, 0.30, 0.0};
    case SevenSegmentPainter::Style::Classic:
        break;
    }
    return {0.12, 0.09, 0.13, 0.22, 0.0};
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Segment with pointed ends, along x from x1 to x2 at height y (or along y when vertical).
QPainterPath hexagon(bool horizontal, double along1, double along2, double across, double t)
{
    const double h = t / 2;
    if (horizontal)
        return polygonPath({{along1, across},
                            {along1 + h, across - h},
                            {along2 - h, across - h},
                            {along2, across},
                            {along2 - h, across + h},
                            {along1 + h, across + h}});
    return polygonPath({{across, along1},
                        {across + h, along1 + h},
                        {across + h, along2 - h},
                        {across, along2},
                        {across - h, along2 - h},
                        {across - h, along1 + h}});
}

} // namespace

SevenSegmentPainter::Style SevenSegmentPainter::styleOf(int degitStyle)
{
    switch (degitStyle) {
    case 1:
        return Style::Slanted;
    case 2:
        return Style::Bevelled;
    default:
        return Style::Classic;
    }
}

int SevenSegmentPainter::indexOf(Segment segment)
{
    return std::countr_zero(unsigned(segment));
}

SevenSegmentPainter::SevenSegmentPainter(Style style, core::DegitCell cell, bool bold, int charExtra,
                                         double devicePixelRatio)
    : m_style(style), m_cell(cell), m_devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0)
{
    const Shape s = shapeOf(style);
    // Edges fall on device pixels, so straight segments stay crisp on any screen.
    const double dpr = m_devicePixelRatio;
    const auto snap = [dpr](double v) { return std::round(v * dpr) / dpr; };
    // Every glyph advances by the cell width less the extra spacing the platform adds after it.
    const double advance = std::max(1, cell.width - std::max(0, charExtra));
    const double top = snap(cell.height * s.marginY);
    // The bottom edge snapped on its own: the cell's height need not be whole device pixels.
    const double height = snap(cell.height - cell.height * s.marginY) - top;
    const double lean = s.slant * height;
    const double left = snap(advance * s.marginX);
    const double width = snap(advance - 2 * left - lean);
    const double t = std::max(1 / dpr, snap(std::min(height * s.thickness * (bold ? 1.0 : 0.78), width / 3)));
    const double g = std::max(0.3, t * s.gap);

    const double L = left, R = left + width, T = top, B = top + height;
    const double M = snap(top + height / 2 - t / 2) + t / 2; // the middle bar's edges on pixels as well
    QPainterPath paths[7];
    QPointF centres[7];
    if (style == Style::Bevelled) {
        // Outer edges run to the corners, inner edges are cut at 45°, the middle bar is pointed.
        const double h = t / 2;
        paths[0] = polygonPath({{L + g, T}, {R - g, T}, {R - t - g, T + t}, {L + t + g, T + t}});
        paths[3] = polygonPath({{L + t + g, B - t}, {R - t - g, B - t}, {R - g, B}, {L + g, B}});
        paths[5] = polygonPath({{L, T + g}, {L + t, T + t + g}, {L + t, M - h - g}, {L, M - g}});
        paths[4] = polygonPath({{L, M + g}, {L + t, M + h + g}, {L + t, B - t - g}, {L, B - g}});
        paths[1] = polygonPath({{R, T + g}, {R, M - g}, {R - t, M - h - g}, {R - t, T + t + g}});
        paths[2] = polygonPath({{R, M + g}, {R, B - g}, {R - t, B - t - g}, {R - t, M + h + g}});
        paths[6] = hexagon(true, L + h + g, R - h - g, M, t);
    } else {
        const double h = t / 2;
        paths[0] = hexagon(true, L + h + g, R - h - g, T + h, t);
        paths[6] = hexagon(true, L + h + g, R - h - g, M, t);
        paths[3] = hexagon(true, L + h + g, R - h - g, B - h, t);
        paths[5] = hexagon(false, T + h + g, M - g, L + h, t);
        paths[4] = hexagon(false, M + g, B - h - g, L + h, t);
        paths[1] = hexagon(false, T + h + g, M - g, R - h, t);
        paths[2] = hexagon(false, M + g, B - h - g, R - h, t);
    }
    const double h = t / 2;
    centres[0] = {(L + R) / 2, T + h};
    const double upper = (T + h + M) / 2, lower = (M + B - h) / 2; // middles of the vertical segments
    centres[1] = {R - h, upper};
    centres[2] = {R - h, lower};
    centres[3] = {(L + R) / 2, B - h};
    centres[4] = {L + h, lower};
    centres[5] = {L + h, upper};
    centres[6] = {(L + R) / 2, M};

    // Lean forward about the middle line; the box was narrowed by the lean so the glyph stays inside.
    QTransform lean_;
    lean_.translate(lean / 2, 0);
    if (lean > 0)
        lean_.shear(-s.slant, 0).translate(s.slant * M, 0);
    // shear(-k) maps (x, y) to (x - k·y, y); with the shift by k·M the middle line stays in place.
    for (int i = 0; i < 7; ++i) {
        m_paths[i] = lean_.map(paths[i]);
        m_centres[i] = lean_.map(centres[i]);
    }
}

void SevenSegmentPainter::drawGlyph(QPainter &painter, QPointF topLeft, std::uint8_t segments,
                                    const QColor &colour) const
{
    if (!segments)
        return;
    // One fill per glyph: the union of its segments, built the first time the glyph is drawn.
    QPainterPath &glyph = m_glyphs[segments & core::kAllSegments];
    if (glyph.isEmpty()) {
        for (int i = 0; i < 7; ++i)
            if (segments & (1u << i))
                glyph.addPath(m_paths[i]);
    }
    // The cell's corner on a device pixel as well: at 150 % a cell 13 pixels wide starts every second
    // position at 19.5 device pixels, and its edges, snapped within the cell, would fall between pixels.
    const QPointF corner(std::round(topLeft.x() * m_devicePixelRatio) / m_devicePixelRatio,
                         std::round(topLeft.y() * m_devicePixelRatio) / m_devicePixelRatio);
    painter.translate(corner);
    painter.fillPath(glyph, colour);
    painter.translate(-corner);
}

const QPainterPath &SevenSegmentPainter::segmentPath(Segment segment) const
{
    return m_paths[indexOf(segment)];
}

QPointF SevenSegmentPainter::segmentCentre(Segment segment) const
{
    return m_centres[indexOf(segment)];
}

} // namespace controls
