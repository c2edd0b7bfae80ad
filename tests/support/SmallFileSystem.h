#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace support {

// A real file system of a few KiB (a tmpfs mounted for the test), for faults that only a real
// disk shows: a full disk refuses the bytes at write() or only at the last flush. Mounting needs
// root; where it is refused, skipReason() says why and the test skips.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kibibytes = 8);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free byte with a file of this name, so that the next write finds the disk full.
    void fill(const QString &name = QStringLiteral("filler"));

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

// The contents of a file, or an empty array when it cannot be read.
QByteArray fileBytes(const QString &path);

} // namespace support
