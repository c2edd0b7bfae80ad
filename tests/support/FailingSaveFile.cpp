/*
 * Counts the bytes QSaveFile takes and cuts short or refuses a write that passes the limit.
 */
#include "support/FailingSaveFile.h"

#include <algorithm>

namespace support {

FailingSaveFile::FailingSaveFile(const QString &name, qint64 limit, Mode mode)
    : QSaveFile(name), m_limit(limit), m_mode(mode)
{
}

qint64 FailingSaveFile::writeData(const char *data, qint64 len)
{
    const qint64 room = std::max<qint64>(m_limit - m_written, 0);
    if (room == 0 && len > 0)
        return -1;
    // With limit 10 and 8 written, a write of 5 puts down 2; Error then returns -1, Short returns
    // 2.
    const qint64 done = QSaveFile::writeData(data, std::min(len, room));
    if (done < 0)
        return done;
    m_written += done;
    if (done < len && m_mode == Mode::Error)
        return -1;
    return done;
}

}  // namespace support
