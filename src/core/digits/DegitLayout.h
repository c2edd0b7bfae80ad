#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace core {

// One saved value: nothing, a number, a truth value or a text.
using LayoutValue = std::variant<std::monostate, std::int64_t, bool, QString>;

// The saved layout of a field: keys with their values in the order written. Keys are matched without
// regard to letter case, as the designer's property store does.
class DegitLayout {
public:
    using Entry = std::pair<QString, LayoutValue>;

    // Replaces the value of a key already present (in place), otherwise appends it.
    void set(const QString &key, LayoutValue value);
    // The value of the key, or `defaultValue` when it is absent.
    LayoutValue read(QStringView key, const LayoutValue &defaultValue) const;
    bool contains(QStringView key) const;

    const std::vector<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

    friend bool operator==(const DegitLayout &, const DegitLayout &) = default;

private:
    const Entry *find(QStringView key) const;

    std::vector<Entry> m_entries;
};

} // namespace core
