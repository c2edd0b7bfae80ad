#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Where the cells of a stop name stand on the board's strip. A cell is one double-byte character
// or two single-byte ones (two bytes of the name's CP932 form), 16 × 16 dots on a 2-px pitch.
namespace core::dotmatrix {

inline constexpr int kCellPixels = 32;   // 16 dots × 2 px
inline constexpr int kWindowStrip = 192; // strip pixels the window shows: six cells
inline constexpr int kStandingCells = 6; // longer names scroll
inline constexpr int kCellLeft = 2;      // every cell starts at x = 2

struct ChimeiLayout {
    qsizetype bytes = 0; // n, the name's CP932 byte count
    qsizetype cells = 0; // b = n / 2, rounded towards zero
    int firstTop = 0;    // c, the first cell's top
    int step = 0;        // d, from one cell's top to the next
    int stripHeight = kWindowStrip;
    bool scrolls() const { return cells > kStandingCells; }
};

// mode is the board's `Mode`: 2 puts a two-cell name close together, anything else spreads it.
ChimeiLayout chimeiLayout(qsizetype byteCount, qint16 mode);

struct ChimeiPiece {
    QString text; // at most two bytes of the name, decoded again
    int top = 0;
};

// The pieces of the name, in order, with the tops they are drawn at: byte positions 1, 3, 5, …
// cut two bytes each. Only non-empty pieces are listed; with an odd byte count the last one is a
// single byte (and a one-cell name of three bytes draws its second piece over the first).
QList<ChimeiPiece> chimeiPieces(QStringView name, const ChimeiLayout &layout);

// Piece i (1-based) of a name given as its CP932 bytes: the bytes 2i − 1 and 2i, decoded again.
QString chimeiPiece(QByteArrayView bytes, qsizetype i);

} // namespace core::dotmatrix
