#pragma once

#include "core/dotmatrix/FontRule.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace controls {

// One cell's 16 × 16 dots: bit i of row j is set when scratch pixel (i, j) came out black.
using DotPattern = std::array<quint16, 16>;

inline bool dotAt(const DotPattern &p, int i, int j)
{
    return (p[size_t(j)] >> i) & 1;
}

// Draws a glyph black on white into a 16 × 16 scratch without antialiasing and keeps the exactly
// black pixels. Each (glyph, face, bold, offset) is rasterised once and then served from the cache.
class DotMatrixRasterizer {
public:
    DotMatrixRasterizer();

    // The glyph's cell starts at (dx, dy) of the scratch; pixels pushed outside are lost.
    DotPattern pattern(const QString &glyph, core::dotmatrix::FontFace face, bool bold, int dx, int dy);

    qsizetype cachedCount() const { return m_cache.size(); }

private:
    struct Key {
        QString glyph;
        quint8 face;
        bool bold;
        qint16 dx, dy;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.glyph, k.face, k.bold, k.dx, k.dy);
        }
    };

    struct Face {
        QFont font;
        bool dotGrid = false; // a bitmap-derived face: filled as outlines aligned on its dot grid
    };

    DotPattern rasterize(const QString &glyph, const Face &face, bool bold, int dx, int dy) const;
    const Face &faceFor(core::dotmatrix::FontFace face, bool bold);

    std::optional<Face> m_faces[2][2]; // [face][bold]
    QHash<Key, DotPattern> m_cache;
};

} // namespace controls
