#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows code page 932 (Shift_JIS as Windows writes it), the code page of every file K27 shares
// with Windows users. Byte lengths and byte slices are measured in this code page.
namespace core::text {

QString decodeCp932(QByteArrayView bytes);

// Characters CP932 cannot hold: the JIS-style look-alikes Windows users meet are mapped to their
// Windows forms ("〜" → 81 60, "−" → 81 7C, …); anything else becomes "?", as Windows writes it.
QByteArray encodeCp932(QStringView text);

// Whether every character of the text survives encodeCp932 (the Windows look-alikes count as held,
// since Windows writes them so too). Paths that fail this cannot be kept in the settings file.
bool cp932CanHold(QStringView text);

qsizetype byteLength(QStringView text);

// The bytes start … start + count − 1 (1-based) of the text's CP932 form, decoded again;
// empty past the end.
QString byteSlice(QStringView text, qsizetype start, qsizetype count);

// The number written at the start of a text: leading blanks skipped, an optional sign, then digits;
// "00012" → 12, "" → 0, "12abc" → 12. Saturates instead of overflowing.
qint64 leadingNumber(QStringView text);

} // namespace core::text
