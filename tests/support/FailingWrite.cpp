/*
 * Builds a write function that hands bytes to the real write() up to a limit, then fails with
 * ENOSPC.
 */
#include "support/FailingWrite.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace support {

FailingWrite::FailingWrite(qint64 limit, Mode mode) : m_state(std::make_shared<State>(State{limit, mode}))
{
}

core::files::WriteFunction FailingWrite::function() const
{
    // The lambda holds the shared state by value, so it stays usable after the FailingWrite is
    // gone, and its copies go on counting together.
    return [state = m_state](int fd, const char *data, unsigned long len) -> long {
        const qint64 room = std::max<qint64>(state->limit - state->written, 0);
        if (room == 0 && len > 0) {
            errno = ENOSPC;
            return -1;
        }
        const long done = long(::write(fd, data, std::min<unsigned long>(len, (unsigned long)room)));
        if (done < 0)
            return done;
        state->written += done;
        if ((unsigned long)done < len && state->mode == Mode::Error) {
            errno = ENOSPC;
            return -1;
        }
        return done;
    };
}

} // namespace support
