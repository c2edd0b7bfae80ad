/*
 * Clears the stop rows and stores single cells in them, refusing positions outside the table
 * before anything is touched.
 */
#include "core/route/StopTable.h"

namespace core {

void StopTable::ClearStopData()
{
    m_rows.fill(StopRecord{});
}

std::optional<QString> StopTable::SetStopData(int r, int col, const QVariant &value)
{
    if (r < 1 || r > kRows || col < 1 || col > kColumns)
        return kSubscriptOutOfRange;
    StopRecord &record = row(r);
    // Column 2 goes to Column[0] and column 152 to Column[150], the last element.
    if (col == 1)
        record.Name = value.toString();
    else
        record.Column[size_t(col - 2)] = std::int16_t(value.toInt());
    return std::nullopt;
}

} // namespace core
