#include "core/digits/DegitProperties.h"

#include <algorithm>
#include <limits>

namespace core {

namespace {

template <typename T> T saturated(std::int64_t n)
{
    return T(std::clamp<std::int64_t>(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

LayoutValue toLayout(const DigitValue &v)
{
    if (const auto *i = std::get_if<std::int32_t>(&v))
        return std::int64_t{*i};
    if (const auto *t = std::get_if<QString>(&v))
        return *t;
    return std::monostate{};
}

DigitValue toDigitValue(const LayoutValue &v)
{
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return saturated<std::int32_t>(*i);
    if (const auto *b = std::get_if<bool>(&v))
        return std::int32_t{*b ? -1 : 0};
    if (const auto *t = std::get_if<QString>(&v))
        return *t;
    return std::monostate{};
}

// A truth value saved as a number counts as True when non-zero.
template <typename T> T numberOr(const LayoutValue &v, T fallback)
{
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return saturated<T>(*i);
    if (const auto *b = std::get_if<bool>(&v))
        return T(*b ? -1 : 0);
    return fallback;
}

bool truthOr(const LayoutValue &v, bool fallback)
{
    if (const auto *b = std::get_if<bool>(&v))
        return *b;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    return fallback;
}

} // namespace

DegitLayout saveDegitLayout(const DegitProperties &p)
{
    const DegitProperties d;
    DegitLayout layout;
    auto number = [&](const char16_t *key, std::int64_t value, std::int64_t def) {
        if (value != def)
            layout.set(QString::fromUtf16(key), value);
    };
    number(u"BaseForeColor", p.BaseForeColor, d.BaseForeColor);
    number(u"DegitForeColor", p.DegitForeColor, d.DegitForeColor);
    number(u"FillZero", p.FillZero, d.FillZero);
    number(u"ZeroMode", p.ZeroMode, d.ZeroMode);
    number(u"Shift", p.Shift, d.Shift);
    number(u"Keta", p.Keta, d.Keta);
    number(u"DegitSize", p.DegitSize, d.DegitSize);
    number(u"DegitStyle", p.DegitStyle, d.DegitStyle);
    // An empty value differs from the default 0 and is kept as empty.
    if (p.Value != d.Value)
        layout.set(QStringLiteral("Value"), toLayout(p.Value));
    if (p.UserSet != d.UserSet)
        layout.set(QStringLiteral("UserSet"), p.UserSet);
    number(u"BackColor", p.BackColor, d.BackColor);
    return layout;
}

DegitProperties loadDegitLayout(const DegitLayout &layout)
{
    DegitProperties p;
    auto read = [&](const char16_t *key) { return layout.read(QStringView(key), std::monostate{}); };
    p.BaseForeColor = numberOr(read(u"BaseForeColor"), p.BaseForeColor);
    p.DegitForeColor = numberOr(read(u"DegitForeColor"), p.DegitForeColor);
    p.FillZero = numberOr(read(u"FillZero"), p.FillZero);
    p.ZeroMode = numberOr(read(u"ZeroMode"), p.ZeroMode);
    p.Shift = numberOr(read(u"Shift"), p.Shift);
    p.Keta = numberOr(read(u"Keta"), p.Keta);
    p.DegitSize = numberOr(read(u"DegitSize"), p.DegitSize);
    p.DegitStyle = numberOr(read(u"DegitStyle"), p.DegitStyle);
    if (layout.contains(u"Value"))
        p.Value = toDigitValue(read(u"Value"));
    p.UserSet = truthOr(read(u"UserSet"), p.UserSet);
    p.BackColor = numberOr(read(u"BackColor"), p.BackColor);
    return p;
}

} // namespace core
