#pragma once

#include "core/route/FareSlots.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Captions of the ticket-number row (整理券番号) above the forty fare slots, for the twelve
// numbering modes of the options dialog's Combo2. Pure: the panel applies the result to its labels.
namespace core {

inline const QString kSeirikenNumeralFont = QStringLiteral("ハロベル数字平体");
inline const QString kSeirikenProportionalFont = QStringLiteral("ＭＳ Ｐゴシック");

struct SeirikenRow {
    // Label 1 only switches fonts; labels 2 … 40 always keep the numeral font.
    QString label1Font;
    // Index 1 … 40; nullopt = the label keeps its caption.
    std::array<std::optional<QString>, kFareSlots + 1> captions{};
};

// SeirikenNumSet's captions. A mode below 0 (no selection in the list) only restores label 1's
// numeral font; a mode above 11 blanks label 1 and leaves the numbers alone.
SeirikenRow seirikenRow(std::int16_t mode, bool zeroPad);

// The number as the row writes it: at least two digits when zeroPad, then full-width ("07" → "０７").
QString seirikenNumber(int number, bool zeroPad);

// ASCII digits and signs to their full-width forms; other characters unchanged.
QString toFullWidth(QStringView text);

// The message of an error inside SeirikenNumSet (title "エラー！").
inline const QString kSeirikenErrorTitle = QStringLiteral("エラー！");
QString seirikenErrorText(int errorNumber, const QString &description);

} // namespace core
