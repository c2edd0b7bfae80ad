#include "core/dotmatrix/ChimeiProperties.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <limits>

namespace core::dotmatrix {
namespace {

template <typename T> T saturated(std::int64_t n)
{
    return T(std::clamp<std::int64_t>(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A truth value reads as −1/0, a text by its leading number, as the designer's store converts them.
template <typename T> T numberOr(const LayoutValue &v, T fallback)
{
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return saturated<T>(*i);
    if (const auto *b = std::get_if<bool>(&v))
        return T(*b ? -1 : 0);
    if (const auto *t = std::get_if<QString>(&v))
        return saturated<T>(text::leadingNumber(*t));
    return fallback;
}

bool truthOr(const LayoutValue &v, bool fallback)
{
    if (const auto *b = std::get_if<bool>(&v))
        return *b;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    if (const auto *t = std::get_if<QString>(&v))
        return text::leadingNumber(*t) != 0;
    return fallback;
}

} // namespace

DegitLayout saveChimeiLayout(const ChimeiProperties &p)
{
    const ChimeiProperties d;
    DegitLayout layout;
    auto number = [&](const char16_t *key, std::int64_t value, std::int64_t def) {
        if (value != def)
            layout.set(QString::fromUtf16(key), value);
    };
    number(u"BackColor", p.BackColor, d.BackColor);
    number(u"ForeColor", p.ForeColor, d.ForeColor);
    number(u"Speed", p.Speed, d.Speed);
    number(u"ScrollStartWait", p.ScrollStartWait, d.ScrollStartWait);
    number(u"Mode", p.Mode, d.Mode);
    number(u"Appearance", p.Appearance, d.Appearance);
    number(u"FontMode", p.FontMode, d.FontMode);
    if (p.FontBold != d.FontBold)
        layout.set(QStringLiteral("FontBold"), p.FontBold);
    return layout;
}

ChimeiProperties loadChimeiLayout(const DegitLayout &layout)
{
    const ChimeiProperties d;
    ChimeiProperties p;
    auto read = [&](const char16_t *key) { return layout.read(QStringView(key), std::monostate{}); };
    p.BackColor = numberOr<Colour>(read(u"BackColor"), d.BackColor);
    p.ForeColor = numberOr<Colour>(read(u"ForeColor"), d.ForeColor);
    p.Speed = numberOr<std::int16_t>(read(u"Speed"), d.Speed);
    p.ScrollStartWait = numberOr<std::int32_t>(read(u"ScrollStartWait"), d.ScrollStartWait);
    p.Mode = numberOr<std::int16_t>(read(u"Mode"), d.Mode);
    p.Appearance = numberOr<std::int16_t>(read(u"Appearance"), d.Appearance);
    p.FontMode = numberOr<std::int16_t>(read(u"FontMode"), d.FontMode);
    p.FontBold = truthOr(read(u"FontBold"), d.FontBold);
    return p;
}

} // namespace core::dotmatrix
