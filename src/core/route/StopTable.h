#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace core {

struct StopRecord {
    QString Name;
    // Column[0] is the ticket number issued at the stop, Column[1…40] the fares of slots 1…40,
    // Column[41…150] further data columns.
    std::array<std::int16_t, 151> Column{};
};

// The stops of the current route, rows 1…301.
class StopTable {
public:
    static constexpr int kRows = 301;
    static constexpr int kColumns = 152; // SetStopData's cells: name, ticket, columns 1…150

    const StopRecord &row(int r) const { return m_rows.at(size_t(r - 1)); }
    StopRecord &row(int r) { return m_rows.at(size_t(r - 1)); }

    void ClearStopData();
    // Stores one cell: col 1 = name, 2 = ticket number, 3…152 = column col − 2. Returns the
    // error's description for a row outside 1…301 or a column outside 1…152; nothing is stored then.
    std::optional<QString> SetStopData(int row, int col, const QVariant &value);

private:
    std::array<StopRecord, kRows> m_rows{};
};

inline const QString kSubscriptOutOfRange = QStringLiteral("インデックスが有効範囲にありません。");

} // namespace core
