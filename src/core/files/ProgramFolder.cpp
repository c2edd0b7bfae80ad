/*
 * Finds the running program's folder and base name, first from the application path and, if that
 * names nothing that exists, from the bytes of the executable's link. Either field can stay empty
 * on its own, so callers need to check known() before using both.
 */
#include "core/files/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::files {

namespace {

bool isTextExact(const QByteArray &bytes)
{
    // Bytes the file name encoding cannot hold change on the round trip and would name another
    // file.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString baseNameOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot starts no extension: ".name" stays whole, "a.b.c" gives "a.b".
    return dot > 0 ? fileName.left(dot) : fileName;
}

QByteArray readExecutableLink()
{
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", link.data(), size_t(link.size()));
    // readlink() cuts a long path without an error, so a full buffer counts as a failure.
    if (n <= 0 || n >= link.size())
        return {};
    link.truncate(n);
    return link;
}

} // namespace

ProgramLocation locateProgram(const QString &applicationFilePath, const QByteArray &executableLink)
{
    ProgramLocation where;
    if (!applicationFilePath.isEmpty() && QFileInfo::exists(applicationFilePath)) {
        const QFileInfo info(applicationFilePath);
        where.folder = info.absolutePath();
        where.baseName = info.completeBaseName();
        return where;
    }
    if (!executableLink.startsWith('/'))
        return where;
    QByteArray link = executableLink;
    // A program whose file or folder went away while it runs is no longer where the link says; its
    // name still gives the captions.
    const QByteArray deleted(" (deleted)");
    const bool gone = link.endsWith(deleted);
    if (gone)
        link.chop(deleted.size());
    // The link starts with "/", so a slash is always found; at 0 the folder is the root itself.
    const qsizetype slash = link.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArrayLiteral("/") : link.left(slash);
    const QByteArray name = link.mid(slash + 1);
    if (!isTextExact(name))
        return where;
    where.baseName = baseNameOf(QFile::decodeName(name));
    if (gone)
        return where;
    if (isTextExact(folder)) {
        where.folder = QFile::decodeName(folder);
    } else {
        // On success the descriptor stays open on purpose: the returned folder path goes through
        // it and would stop working once it is closed.
        const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return where;
        where.folder = QStringLiteral("/proc/self/fd/%1").arg(fd);
        if (!QFileInfo(where.folder).isDir()) {
            ::close(fd);
            where.folder.clear();
        }
    }
    return where;
}

const ProgramLocation &programLocation()
{
    // The first call settles the result, so it must come after the QCoreApplication is created.
    static const ProgramLocation where =
        locateProgram(QCoreApplication::applicationFilePath(), readExecutableLink());
    return where;
}

} // namespace core::files
