/*
 * Translates a field's properties to a sparse saved form and back. Saving compares each property
 * with a default-constructed set and writes the differences; loading starts from the same defaults
 * and overwrites what the layout holds. Both directions must agree on key and default, since a key
 * left out is restored from the default alone.
 */
#include "core/digits/DegitProperties.h"

#include <algorithm>
#include <limits>

namespace core {

using namespace Qt::StringLiterals;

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

// A truth value turns into a number here, since a field value has no such kind: True gives -1,
// False gives 0.
DigitValue toDigitValue(const LayoutValue &v)
{
    // Saved numbers are 64 bits wide: 3000000000 becomes 2147483647 instead of wrapping.
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return saturated<std::int32_t>(*i);
    if (const auto *b = std::get_if<bool>(&v))
        return std::int32_t{*b ? -1 : 0};
    if (const auto *t = std::get_if<QString>(&v))
        return *t;
    return std::monostate{};
}

} // namespace

DegitLayout saveDegitLayout(const DegitProperties &p)
{
    const DegitProperties d;
    DegitLayout layout;
    layout.setUnlessDefault(u"BaseForeColor"_s, p.BaseForeColor, d.BaseForeColor);
    layout.setUnlessDefault(u"DegitForeColor"_s, p.DegitForeColor, d.DegitForeColor);
    layout.setUnlessDefault(u"FillZero"_s, p.FillZero, d.FillZero);
    layout.setUnlessDefault(u"ZeroMode"_s, p.ZeroMode, d.ZeroMode);
    layout.setUnlessDefault(u"Shift"_s, p.Shift, d.Shift);
    layout.setUnlessDefault(u"Keta"_s, p.Keta, d.Keta);
    layout.setUnlessDefault(u"DegitSize"_s, p.DegitSize, d.DegitSize);
    layout.setUnlessDefault(u"DegitStyle"_s, p.DegitStyle, d.DegitStyle);
    // An empty value differs from the default 0 and is kept as empty.
    if (p.Value != d.Value)
        layout.set(QStringLiteral("Value"), toLayout(p.Value));
    layout.setUnlessDefault(u"UserSet"_s, p.UserSet, d.UserSet);
    layout.setUnlessDefault(u"BackColor"_s, p.BackColor, d.BackColor);
    return layout;
}

DegitProperties loadDegitLayout(const DegitLayout &layout)
{
    // The defaults are already in p, so passing each member as its own fallback keeps it when the
    // key is absent.
    DegitProperties p;
    p.BaseForeColor = layout.number(u"BaseForeColor", p.BaseForeColor);
    p.DegitForeColor = layout.number(u"DegitForeColor", p.DegitForeColor);
    p.FillZero = layout.number(u"FillZero", p.FillZero);
    p.ZeroMode = layout.number(u"ZeroMode", p.ZeroMode);
    p.Shift = layout.number(u"Shift", p.Shift);
    p.Keta = layout.number(u"Keta", p.Keta);
    p.DegitSize = layout.number(u"DegitSize", p.DegitSize);
    p.DegitStyle = layout.number(u"DegitStyle", p.DegitStyle);
    // Presence is tested first because a saved empty value must stay empty, while an absent key
    // leaves the number 0.
    if (layout.contains(u"Value"))
        p.Value = toDigitValue(layout.read(u"Value", std::monostate{}));
    p.UserSet = layout.truth(u"UserSet", p.UserSet);
    p.BackColor = layout.number(u"BackColor", p.BackColor);
    return p;
}

} // namespace core
