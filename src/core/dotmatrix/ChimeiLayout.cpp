#include "core/dotmatrix/ChimeiLayout.h"

#include "core/text/Cp932.h"

namespace core::dotmatrix {

ChimeiLayout chimeiLayout(qsizetype byteCount, qint16 mode)
{
    ChimeiLayout l;
    l.bytes = byteCount;
    l.cells = byteCount / 2;
    switch (l.cells) {
    case 0:
        l.firstTop = 0, l.step = 0;
        break;
    case 1:
        l.firstTop = 80, l.step = 0;
        break;
    case 2:
        if (mode == 2)
            l.firstTop = 48, l.step = 64;
        else
            l.firstTop = 32, l.step = 96;
        break;
    case 3:
        l.firstTop = 16, l.step = 64;
        break;
    case 4:
        l.firstTop = 8, l.step = 48;
        break;
    case 5:
        l.firstTop = 4, l.step = 38;
        break;
    default:
        l.firstTop = 0, l.step = kCellPixels;
        if (l.scrolls())
            l.stripHeight = int(l.cells) * kCellPixels;
        break;
    }
    return l;
}

QList<ChimeiPiece> chimeiPieces(QStringView name, const ChimeiLayout &layout)
{
    QList<ChimeiPiece> pieces;
    const qsizetype count = (layout.bytes + 1) / 2;
    pieces.reserve(count);
    for (qsizetype i = 1; i <= count; ++i) {
        QString piece = text::byteSlice(name, 2 * i - 1, 2);
        if (piece.isEmpty())
            continue;
        pieces.append({std::move(piece), layout.firstTop + int(i - 1) * layout.step});
    }
    return pieces;
}

} // namespace core::dotmatrix
