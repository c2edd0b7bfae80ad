#pragma once

#include <QSaveFile>

namespace support {

// A save file on a device that takes `limit` bytes and then fails, as a full disk or a pulled
// stick does. The write that crosses the limit puts down what fits and then either reports an
// error (Mode::Error) or reports only the bytes that fitted (Mode::Short); every later write fails.
class FailingSaveFile : public QSaveFile {
public:
    enum class Mode { Error, Short };

    FailingSaveFile(const QString &name, qint64 limit, Mode mode = Mode::Error);

    qint64 bytesAccepted() const { return m_written; }

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    qint64 m_limit;
    Mode m_mode;
    qint64 m_written = 0;
};

}  // namespace support
