/*
 * Converts between CP932 bytes and UTF-16 through a per-thread ICU converter, correcting on both
 * sides what IBM's table does unlike Windows. Encoding changes the text first (look-alikes, then
 * control codes) and converts afterwards; decoding converts first and then puts the control codes
 * right in the result. What the table cannot map reaches two callbacks, which write one of the
 * listed Windows single bytes or a substitute, so that such input does not stop the conversion.
 */
#include "core/text/Cp932Icu.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <memory>
#include <string>

namespace core::text {
namespace {

// The Windows flavour of Shift_JIS; never the JIS-style ibm-943_P130-1999 table.
constexpr const char *kConverterName = "ibm-943_P15A-2003";

struct ConverterDeleter {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

// The single bytes Windows decodes although CP932 defines no character for them, and back.
constexpr std::array<std::pair<unsigned char, char16_t>, 5> kWindowsSingleBytes{
    {{0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}}};

void U_CALLCONV toUnicodeMissing(const void *, UConverterToUnicodeArgs *args, const char *codeUnits,
                                 int32_t length, UConverterCallbackReason reason, UErrorCode *err)
{
    // Reasons above UCNV_IRREGULAR are reset, close and clone notices with no character to
    // replace. For the others ICU enters with the error already set, and clearing it lets the
    // conversion go on.
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    // Only a lone byte can be in the list: A0 becomes U+F8F0, while an unmapped two-byte pair goes
    // on to U+FFFD, which the table writer takes as no character.
    if (length == 1)
        for (const auto &[byte, c] : kWindowsSingleBytes)
            if (static_cast<unsigned char>(codeUnits[0]) == byte)
                return ucnv_cbToUWriteUChars(args, reinterpret_cast<const UChar *>(&c), 1, 0, err);
    ucnv_cbToUWriteSub(args, 0, err);
}

// Every character CP932 lacks becomes "?", as Windows writes it: also the invisible ones (U+200B,
// U+FEFF, U+00AD, variation selectors) that ICU's own substitution would drop without a trace.
void U_CALLCONV fromUnicodeMissing(const void *, UConverterFromUnicodeArgs *args, const UChar *, int32_t,
                                   UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    for (const auto &[byte, c] : kWindowsSingleBytes)
        if (codePoint == c) {
            const char out = char(byte);
            return ucnv_cbFromUWriteBytes(args, &out, 1, 0, err);
        }
    ucnv_cbFromUWriteSub(args, 0, err);
}

Converter openConverter()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(kConverterName, &status));
    if (U_FAILURE(status))
        qFatal("CP932 converter %s is not available: %s", kConverterName, u_errorName(status));
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    ucnv_setToUCallBack(converter.get(), toUnicodeMissing, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), fromUnicodeMissing, nullptr, nullptr, nullptr, &status);
    return converter;
}

// IBM's table exchanges the control codes 1A, 1C and 7F; Windows keeps each as itself.
char16_t fromIbmControl(char16_t c)
{
    switch (c) {
    case u'\u001C':
        return u'\u001A';
    case u'\u007F':
        return u'\u001C';
    case u'\u001A':
        return u'\u007F';
    default:
        return c;
    }
}
// The inverse of fromIbmControl, to be changed together with it. U+001A is handed to ICU as
// U+001C, which IBM's table writes as byte 1A; decoding gives U+001C again and fromIbmControl
// returns U+001A.
char16_t toIbmControl(char16_t c)
{
    switch (c) {
    case u'\u001A':
        return u'\u001C';
    case u'\u001C':
        return u'\u007F';
    case u'\u007F':
        return u'\u001A';
    default:
        return c;
    }
}

// One converter per thread: ICU converters keep state and are not thread-safe.
UConverter *converter()
{
    // Opened on a thread's first conversion and closed when the thread ends; callers borrow the
    // pointer and must not close it.
    thread_local Converter c = openConverter();
    ucnv_reset(c.get());
    return c.get();
}

} // namespace

char16_t windowsLookAlike(char16_t c)
{
    switch (c) {
    case u'\u301C':
        return u'\uFF5E'; // 〜 → ～
    case u'\u2212':
        return u'\uFF0D'; // − → －
    case u'\u2016':
        return u'\u2225'; // ‖ → ∥
    case u'\u00AC':
        return u'\uFFE2'; // ¬ → ￢
    case u'\u00A5':
        return u'\\'; // ¥ → 5C
    case u'\u2014':
        return u'\u2015'; // — → ―
    case u'\u00A2':
        return u'\uFFE0'; // ¢ → ￠
    case u'\u00A3':
        return u'\uFFE1'; // £ → ￡
    default:
        return c;
    }
}

QString decodeWithIcu(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QString out(bytes.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(converter(), reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                    bytes.data(), int32_t(bytes.size()), &status);
    // A result that fills the buffer exactly leaves no room for a terminator. ICU reports that as
    // a warning, for which U_FAILURE is false, so the text is kept.
    out.truncate(U_FAILURE(status) ? 0 : n);
    for (QChar &c : out)
        c = QChar(fromIbmControl(c.unicode()));
    return out;
}

QByteArray encodeWithIcu(QStringView text)
{
    if (text.isEmpty())
        return {};
    std::u16string mapped(text.size(), u'\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        mapped[size_t(i)] = toIbmControl(windowsLookAlike(text[i].unicode()));
    // Two bytes per UTF-16 unit cover the longest form; a failed conversion gives an empty result,
    // not a partial one.
    QByteArray out(text.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter(), out.data(), int32_t(out.size()), mapped.data(),
                                      int32_t(mapped.size()), &status);
    out.truncate(U_FAILURE(status) ? 0 : n);
    return out;
}

} // namespace core::text
