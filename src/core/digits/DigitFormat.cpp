/*
 * Turns a field's value into the text to be lit. The steps run in a fixed order: zero
 * substitution, optional rounding and zero filling, blanks appended for Shift, then a cut to the
 * last Keta characters. The order matters, as filling works on the substituted value and the
 * blanks take up positions before the cut.
 */
#include "core/digits/DigitFormat.h"

#include <cmath>

namespace core {

namespace {

// The text "0" does not match the number 0, so it passes through zero substitution unchanged.
bool isNumber(const DigitValue &v, std::int32_t n)
{
    const auto *i = std::get_if<std::int32_t>(&v);
    return i && *i == n;
}

// An empty value counts both as 0 and as the empty text.
bool isZeroOrEmpty(const DigitValue &v)
{
    if (std::holds_alternative<std::monostate>(v))
        return true;
    if (const auto *t = std::get_if<QString>(&v))
        return t->isEmpty();
    return isNumber(v, 0);
}

DigitValue substituteZero(const DigitValue &v, std::int16_t zeroMode)
{
    switch (zeroMode) {
    case 0:
        return isZeroOrEmpty(v) ? DigitValue{QString()} : v;
    case 1:
        return isZeroOrEmpty(v) ? DigitValue{std::int32_t{0}} : v;
    case 2:
        // -1 is tested first: it shows "0", while 0 shows nothing.
        if (isNumber(v, -1))
            return std::int32_t{0};
        return isZeroOrEmpty(v) ? DigitValue{QString()} : v;
    case 3:
        return isNumber(v, -1) || isZeroOrEmpty(v) ? DigitValue{std::int32_t{0}} : v;
    default:
        return v;
    }
}

QString textOf(const DigitValue &v)
{
    if (const auto *i = std::get_if<std::int32_t>(&v))
        return QString::number(*i);
    if (const auto *t = std::get_if<QString>(&v))
        return *t;
    return {};
}

// The sign is added after the filling and is not counted: -5 with 3 digits gives "-005".
QString zeroFilled(double number, int digits)
{
    const double rounded = std::round(number); // half away from zero
    QString text = QString::number(std::fabs(rounded), 'f', 0);
    if (text.size() < digits)
        text = QString(digits - text.size(), u'0') + text;
    // -0.4 rounds to minus zero, which is not below 0, so no sign appears.
    return rounded < 0 ? u'-' + text : text;
}

} // namespace

bool readsAsNumber(QStringView text, double *number)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const double d = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    if (number)
        *number = d;
    return true;
}

QString formatDigits(const DigitValue &value, const DigitFormat &format)
{
    DigitValue v = substituteZero(value, format.zeroMode);

    if (format.fillZero != 0) {
        double number = 0;
        // An empty value left by a ZeroMode outside 0 to 3 counts as 0 and gets filled, while
        // empty text is not numeric and stays blank.
        bool numeric = true;
        if (const auto *i = std::get_if<std::int32_t>(&v))
            number = *i;
        else if (const auto *t = std::get_if<QString>(&v))
            numeric = readsAsNumber(*t, &number);
        // A negative FillZero rounds but adds no zeros.
        if (numeric)
            v = zeroFilled(number, format.fillZero);
    }

    QString t = textOf(v);
    if (format.shift >= 1)
        t += QString(format.shift, u' ');
    if (format.keta <= 0)
        return {};
    // With Keta 4 and Shift 1, 12345 becomes "12345 " and is then cut to "345 ".
    return t.size() > format.keta ? t.right(format.keta) : t;
}

} // namespace core
