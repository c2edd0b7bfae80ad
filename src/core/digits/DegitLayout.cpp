/*
 * Keeps saved values in an ordered key list; writing, reading and converting all go through one
 * case-blind lookup, and reading a missing key yields the caller's fallback.
 */
#include "core/digits/DegitLayout.h"

#include "core/text/Cp932.h"

namespace core {

const DegitLayout::Entry *DegitLayout::find(QStringView key) const
{
    for (const Entry &e : m_entries)
        if (QStringView(e.first).compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void DegitLayout::set(const QString &key, LayoutValue value)
{
    if (const Entry *e = find(key)) {
        // The cast is allowed because set itself is not const; only the value changes, so the key
        // keeps its first spelling and its place.
        const_cast<Entry *>(e)->second = std::move(value);
        return;
    }
    m_entries.emplace_back(key, std::move(value));
}

LayoutValue DegitLayout::read(QStringView key, const LayoutValue &defaultValue) const
{
    const Entry *e = find(key);
    return e ? e->second : defaultValue;
}

bool DegitLayout::contains(QStringView key) const
{
    return find(key) != nullptr;
}

std::int64_t DegitLayout::numberOf(const LayoutValue &value, std::int64_t fallback)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? -1 : 0;
    if (const auto *t = std::get_if<QString>(&value))
        return text::leadingNumber(*t);
    return fallback;
}

bool DegitLayout::truth(QStringView key, bool fallback) const
{
    // A key stored with an empty value ends up at the fallback too, just like an absent one.
    const LayoutValue value = read(key, std::monostate{});
    if (const auto *b = std::get_if<bool>(&value))
        return *b;
    return numberOf(value, fallback ? -1 : 0) != 0;
}

} // namespace core
