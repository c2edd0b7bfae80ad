#include "core/seiriken/SeirikenNumbering.h"

namespace core {

namespace {

// Label 1's word in the modes 2 … 11, two modes per word.
QString noTicketWord(int mode)
{
    switch (mode) {
    case 2:
    case 3:
        return QStringLiteral("な し"); // half-width space, as on the real row
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return QString();
    }
}

} // namespace

QString toFullWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0021 … U+007E map to U+FF01 … U+FF5E; the blank to the ideographic space.
        if (u >= 0x21 && u <= 0x7E)
            out.append(QChar(char16_t(u - 0x21 + 0xFF01)));
        else if (u == 0x20)
            out.append(QChar(char16_t(0x3000)));
        else
            out.append(c);
    }
    return out;
}

QString seirikenNumber(int number, bool zeroPad)
{
    QString digits = QString::number(number);
    if (zeroPad && number >= 0 && digits.size() < 2)
        digits.prepend(u'0');
    return toFullWidth(digits);
}

SeirikenRow seirikenRow(std::int16_t mode, bool zeroPad)
{
    SeirikenRow row;
    if (mode < 2) {
        row.label1Font = kSeirikenNumeralFont;
    } else {
        row.label1Font = kSeirikenProportionalFont;
        row.captions[1] = noTicketWord(mode);
    }
    if (mode < 0 || mode > 11)
        return row;

    if (mode == 0 || mode == 1) {
        const int offset = mode; // mode 1 counts from 0
        for (int n = 1; n <= kFareSlots; ++n)
            row.captions[size_t(n)] = seirikenNumber(n - offset, zeroPad);
        return row;
    }
    // Even modes start the numbers at 1 in window 2, odd modes at 2.
    const int offset = (mode % 2 == 0) ? 1 : 0;
    for (int n = 2; n <= kFareSlots; ++n)
        row.captions[size_t(n)] = seirikenNumber(n - offset, zeroPad);
    return row;
}

QString seirikenErrorText(int errorNumber, const QString &description)
{
    return QStringLiteral("エラーです！\r\n\r\nコード：") % QString::number(errorNumber) %
           QStringLiteral("\r\n\r\n内容：") % description %
           QStringLiteral("\r\n\r\nモジュール：IniIO-SeirikenNumSet( )");
}

} // namespace core
