#include "core/files/SettingsFolder.h"

#include "core/files/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::files {

namespace {

bool isWritableFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

// /usr holds what the system installed, shared by every user: no one's settings belong there, not
// even root's (a file root left beside the program would become every new user's starting file).
bool isSystemFolder(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return (real.isEmpty() ? QDir::cleanPath(path) : real).startsWith(u"/usr/");
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The folders from the first missing one down to `path`, outermost first; empty when `path` exists.
// `existing` is set to the nearest folder that is there.
QStringList missingFolders(const QString &path, QString &existing)
{
    QStringList missing;
    QString at = QDir::cleanPath(path);
    while (!exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    existing = at;
    return missing;
}

bool usableUserFolder(const QString &path, MakeFolder make)
{
    QString existing;
    const QStringList missing = missingFolders(path, existing);
    if (missing.isEmpty())
        return isWritableFolder(path);
    if (!isWritableFolder(existing))
        return false;
    if (make == MakeFolder::No)
        return true;
    // The user's settings are nobody else's to read: every folder made here is the user's alone.
    for (const QString &folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !isWritableFolder(folder))
            return false;
    }
    return isWritableFolder(path);
}

// The first start in the user's folder begins from what the administrator set for every user; that
// file is only read.
void startFromProgramFolderFile(const SettingsFolder &folder)
{
    const QString own = folder.file(u".in4");
    if (exists(own))
        return;
    // A settings file is never larger than a few hundred KiB; anything beyond a MiB is no starting point.
    const ReadResult seed = readFile(folder.programFile(u".in4"), 2 * 1024 * 1024);
    if (seed.ok())
        replaceFile(own, seed.bytes);
}

} // namespace

SettingsFolder SettingsFolder::at(const QString &folder, const QString &baseName)
{
    return {
        .path = folder, .baseName = baseName, .canSave = true, .programFolder = folder, .looked = {folder}};
}

QString SettingsFolder::file(QStringView suffix) const
{
    return path.isEmpty() ? QString() : QDir(path).filePath(baseName + suffix);
}

QString SettingsFolder::programFile(QStringView suffix) const
{
    return programFolder.isEmpty() ? QString() : QDir(programFolder).filePath(baseName + suffix);
}

QString userSettingsFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome))
        return QDir(configHome).filePath(QStringLiteral("k27"));
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) {
        const passwd *account = ::getpwuid(::getuid());
        home = account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
    }
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir(home).filePath(QStringLiteral(".config/k27"));
}

SettingsFolder chooseSettingsFolder(const ProgramLocation &program, const QString &userFolder,
                                    MakeFolder make)
{
    SettingsFolder chosen;
    chosen.baseName = program.baseName;
    if (!program.known())
        return chosen;
    chosen.programFolder = program.folder;
    chosen.path = program.folder;
    chosen.looked.append(program.folder);
    if (isWritableFolder(program.folder) && !isSystemFolder(program.folder)) {
        chosen.canSave = true;
        return chosen;
    }
    if (userFolder.isEmpty())
        return chosen;
    chosen.looked.append(userFolder);
    if (usableUserFolder(userFolder, make)) {
        chosen.path = userFolder;
        chosen.canSave = true;
        chosen.perUser = true;
        if (make == MakeFolder::Yes)
            startFromProgramFolderFile(chosen);
    }
    return chosen;
}

const SettingsFolder &settingsFolder()
{
    static const SettingsFolder chosen =
        chooseSettingsFolder(programLocation(), userSettingsFolder(), MakeFolder::Yes);
    return chosen;
}

QString settingsFile(QStringView suffix)
{
    return settingsFolder().file(suffix);
}

} // namespace core::files
