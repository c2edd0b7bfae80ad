/*
 * Spaces a stop name's two-byte cells down the board's strip and cuts the name into the pieces
 * drawn there. The layout is worked out first, from the byte count and mode; the pieces are then
 * cut against it, so both steps must be given the same name.
 */
#include "core/dotmatrix/ChimeiLayout.h"

#include "core/text/Cp932.h"

#include <algorithm>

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
        // Both spacings centre the pair in the 192 px strip: 48 + 64 + 32 = 144 leaves 48 below,
        // 32 + 96 + 32 = 160 leaves 32.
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

QString chimeiPiece(QByteArrayView bytes, qsizetype i)
{
    const qsizetype start = 2 * i - 2;
    if (i < 1 || start >= bytes.size())
        return {};
    return text::decodeCp932(bytes.sliced(start, std::min<qsizetype>(2, bytes.size() - start)));
}

QList<ChimeiPiece> chimeiPieces(QStringView name, const ChimeiLayout &layout)
{
    QList<ChimeiPiece> pieces;
    // Rounded up, unlike cells: 5 bytes make 2 cells but 3 pieces.
    const qsizetype count = (layout.bytes + 1) / 2;
    pieces.reserve(count);
    // Encoded once: slicing the text anew for every piece costs the square of its length.
    const QByteArray bytes = text::encodeCp932(name);
    for (qsizetype i = 1; i <= count; ++i) {
        QString piece = chimeiPiece(bytes, i);
        if (piece.isEmpty())
            continue;
        // The top follows i, not the list's length, so a skipped piece leaves its place free.
        pieces.append({std::move(piece), layout.firstTop + int(i - 1) * layout.step});
    }
    return pieces;
}

} // namespace core::dotmatrix
