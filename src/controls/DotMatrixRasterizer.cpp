#include "controls/DotMatrixRasterizer.h"

#include "controls/DotMatrixFonts.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace controls {
namespace {

constexpr int kScratch = 16;    // the scratch is one cell: 16 × 16 pixels, 12 pt at 96 dpi
constexpr int kTextAscent = 14; // a 16-px Windows Gothic/Mincho cell has its baseline 14 px down

// DotGothic16 draws each dot of its 16 × 16 design as a square a little larger than the pitch.
// Filled at this sub-pixel origin every dot centre falls inside exactly one pixel, so the 16 px
// rendering gives the design's bitmap back, one-dot strokes and all (found by measuring the
// stroke widths over the CJK block).
constexpr QPointF kDotGridOrigin(-0.28, 14.625);

} // namespace

DotMatrixRasterizer::DotMatrixRasterizer()
{
    installFontSubstitutions();
}

const DotMatrixRasterizer::Face &DotMatrixRasterizer::faceFor(core::dotmatrix::FontFace face, bool bold)
{
    // Each face is looked up at its first glyph: looking one up opens its font file, which neither
    // start-up nor a board that shows only Gothic names needs for the others.
    std::optional<Face> &slot = m_faces[int(face)][bold ? 1 : 0];
    if (!slot) {
        Face f;
        if (face == core::dotmatrix::FontFace::Gothic)
            f.font.setFamilies({kDotFace, kDotMatrixGothic});
        else
            f.font.setFamilies({kDotMatrixMincho});
        f.font.setPixelSize(kScratch);
        f.font.setStyleStrategy(QFont::NoAntialias);
        f.dotGrid = QFontInfo(f.font).family() == kDotFace;
        // A dot face has no bold of its own; it is overstruck one dot to the right instead.
        f.font.setBold(bold && !f.dotGrid);
        slot = f;
    }
    return *slot;
}

DotPattern DotMatrixRasterizer::pattern(const QString &glyph, core::dotmatrix::FontFace face, bool bold,
                                        int dx, int dy)
{
    const Key key{glyph, quint8(face), bold, qint16(dx), qint16(dy)};
    if (auto it = m_cache.constFind(key); it != m_cache.cend())
        return *it;
    const DotPattern p = rasterize(glyph, faceFor(face, bold), bold, dx, dy);
    m_cache.insert(key, p);
    return p;
}

DotPattern DotMatrixRasterizer::rasterize(const QString &glyph, const Face &face, bool bold, int dx,
                                          int dy) const
{
    // Black on white, whatever the desktop's colour scheme: only exactly black pixels become dots.
    QImage scratch(kScratch, kScratch, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        if (face.dotGrid) {
            QPainterPath path;
            path.addText(kDotGridOrigin + QPointF(dx, dy), face.font, glyph);
            p.fillPath(path, Qt::black);
            if (bold)
                p.fillPath(path.translated(1, 0), Qt::black);
        } else {
            p.setFont(face.font);
            p.setPen(Qt::black);
            p.drawText(QPointF(dx, dy + kTextAscent), glyph);
        }
    }
    DotPattern dots{};
    for (int j = 0; j < kScratch; ++j) {
        const auto *line = reinterpret_cast<const QRgb *>(scratch.constScanLine(j));
        for (int i = 0; i < kScratch; ++i) {
            if ((line[i] & 0x00FFFFFF) == 0)
                dots[size_t(j)] |= quint16(1u << i);
        }
    }
    return dots;
}

} // namespace controls
