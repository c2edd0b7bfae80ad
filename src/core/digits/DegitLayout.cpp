#include "core/digits/DegitLayout.h"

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

} // namespace core
