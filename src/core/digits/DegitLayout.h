#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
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

    // A key read as a number or a truth value, as the designer's store converts them: a truth value
    // reads as −1/0, a text by its leading number, a number saturates; `fallback` when absent.
    template <typename T> T number(QStringView key, T fallback) const
    {
        const std::int64_t n = numberOf(read(key, std::monostate{}), fallback);
        return T(std::clamp<std::int64_t>(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    // A number reads as True when non-zero.
    bool truth(QStringView key, bool fallback) const;
    // Defaults are not written; a truth value is kept as one, any other value as a number.
    template <typename T> void setUnlessDefault(const QString &key, T value, T defaultValue)
    {
        if (value == defaultValue)
            return;
        if constexpr (std::is_same_v<T, bool>)
            set(key, value);
        else
            set(key, std::int64_t(value));
    }

    const std::vector<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

    friend bool operator==(const DegitLayout &, const DegitLayout &) = default;

private:
    const Entry *find(QStringView key) const;
    static std::int64_t numberOf(const LayoutValue &value, std::int64_t fallback);

    std::vector<Entry> m_entries;
};

} // namespace core
