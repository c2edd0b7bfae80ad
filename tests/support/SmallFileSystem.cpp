/*
 * Mounts a tmpfs over a temporary folder, can fill it to the last byte, and unmounts it at the
 * end. A constructor step that fails leaves m_mounted false and a reason, and the destructor then
 * unmounts nothing.
 */
#include "support/SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace support {

SmallFileSystem::SmallFileSystem(int kibibytes)
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder to mount on");
        return;
    }
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_reason = QStringLiteral("mounting a tmpfs was refused: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // Runs before m_dir is destroyed, so the mount is detached before QTemporaryDir removes the
    // folder; MNT_DETACH works even while a file there is open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallFileSystem::fill(const QString &name)
{
    const int fd = ::open(QFile::encodeName(filePath(name)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const QByteArray block(512, 'x');
    // Halves the piece each time a write falls short, from 512 down to 1, so that no small gap is
    // left.
    for (qsizetype piece = block.size(); piece > 0; piece /= 2)
        while (::write(fd, block.constData(), size_t(piece)) == piece) {
        }
    ::close(fd);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace support
