#pragma once

#include <QString>

// How a piece of a stop name is drawn in vertical writing on the board.
namespace core::dotmatrix {

struct VerticalForm {
    QString glyph;           // what is drawn ("ー" becomes "丨")
    int dx = 0, dy = 0;      // where the glyph's cell starts in the 16 × 16 scratch
    bool transposed = false; // mirrored across the main diagonal: brackets open downwards, arrows point down
};

// fontMode is the board's `FontMode`: "申" and "山" stand one pixel to the right under 0 only.
VerticalForm verticalForm(const QString &piece, qint16 fontMode);

} // namespace core::dotmatrix
