#include "core/text/Cp932.h"

#include "core/text/Cp932Icu.h"

#include <algorithm>
#include <limits>

namespace core::text {
namespace {

// Cp932Tables.inc, written at build time from the ICU path: kNone, kSingle, kLeadRow, kTrailFirst,
// kTrailLast, kDouble and kEncode.
#include "Cp932Tables.inc"

} // namespace

// The tables answer for text that is all characters; anything else goes through ICU, whose converter
// (and its data) is then loaded: most files never need it.
QString decodeCp932(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (kSingle[b] != kNone) {
            *o++ = kSingle[b];
            ++i;
            continue;
        }
        const int row = kLeadRow[b];
        const auto t = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (row < 0 || t < kTrailFirst || t > kTrailLast || kDouble[row][t - kTrailFirst] == kNone)
            return decodeWithIcu(bytes);
        *o++ = kDouble[row][t - kTrailFirst];
        i += 2;
    }
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QByteArray encodeCp932(QStringView text)
{
    if (text.isEmpty())
        return {};
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const auto *e = std::lower_bound(std::begin(kEncode), std::end(kEncode), u,
                                         [](const Cp932Code &code, char16_t v) { return code.unicode < v; });
        if (e == std::end(kEncode) || e->unicode != u)
            return encodeWithIcu(text);
        if (e->bytes > 0xFF)
            out.append(char(e->bytes >> 8));
        out.append(char(e->bytes & 0xFF));
    }
    return out;
}

bool cp932CanHold(QStringView text)
{
    // The round trip returns the Windows forms, so the comparison needs them as well: U+301C comes
    // back as U+FF5E and still counts as held.
    QString mapped = text.toString();
    for (QChar &c : mapped)
        c = QChar(windowsLookAlike(c.unicode()));
    // "?" is what a character CP932 lacks becomes, so only a round trip tells the two apart.
    return decodeCp932(encodeCp932(text)) == mapped;
}

qsizetype byteLength(QStringView text)
{
    return encodeCp932(text).size();
}

QString byteSlice(QStringView text, qsizetype start, qsizetype count)
{
    const QByteArray bytes = encodeCp932(text);
    if (start < 1 || count <= 0 || start > bytes.size())
        return {};
    // Limiting the count to the bytes left also avoids adding a huge count to start. For "Aあ" (41
    // 82 A0), start 2 and count 5 take min(5, 2) bytes and give "あ". A cut inside a two-byte
    // character decodes the half on its own.
    return decodeCp932(QByteArrayView(bytes).sliced(start - 1, qMin(count, bytes.size() - start + 1)));
}

qint64 leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 9;
    // Below the limit, ten times the value plus a digit still fits. Once the maximum is reached it
    // is above the limit, so further digits leave it there.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value < limit ? value * 10 + (text[i].unicode() - u'0') : std::numeric_limits<qint64>::max();
    // Saturation stops at the negated maximum, so this negation cannot overflow.
    return negative ? -value : value;
}

} // namespace core::text
