#pragma once

#include "core/files/ReplaceFile.h"

#include <memory>

namespace support {

// A disk that takes `limit` bytes of a save and then fails, as a pulled stick does. The write that
// crosses the limit puts down what fits and then either reports an error (Mode::Error) or reports
// only the bytes that fitted (Mode::Short); every later write fails. A full file system is made for
// real (a small tmpfs) where the test runs as root; this covers every byte position.
class FailingWrite {
public:
    enum class Mode { Error, Short };

    explicit FailingWrite(qint64 limit, Mode mode = Mode::Error);

    // The seam for core::files::replaceFile; it shares this object's count.
    core::files::WriteFunction function() const;
    qint64 bytesAccepted() const { return m_state->written; }

private:
    struct State {
        qint64 limit;
        Mode mode;
        qint64 written = 0;
    };
    std::shared_ptr<State> m_state;
};

} // namespace support
