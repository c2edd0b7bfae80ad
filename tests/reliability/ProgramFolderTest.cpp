// K27 started from folders with odd names, as a user copies it there: it must find its own folder by
// the name's real bytes and keep its settings there, never at the file-system root or in the
// working folder. A small program that finds its folder as K27 does is copied there and started.
#include "core/files/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ran {
    int code = -1;
    QByteArray out;
};

// Starts the program at `program` (bytes, as the file system has them) in the working folder `cwd`.
Ran runAt(const QByteArray &program, const QByteArray &cwd, const std::function<void()> &whileWaiting = {})
{
    int out[2];
    int in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(in[0], 0);
        ::close(out[0]);
        ::close(in[1]);
        if (::chdir(cwd.constData()) != 0)
            ::_exit(6);
        if (whileWaiting)
            ::execl(program.constData(), program.constData(), "--wait", static_cast<char *>(nullptr));
        else
            ::execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        ::_exit(7);
    }
    ::close(out[1]);
    ::close(in[0]);
    Ran ran;
    char buffer[256];
    if (whileWaiting) {
        // Only once it runs may its folder go.
        while (!ran.out.contains('\n')) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            ran.out.append(buffer, n);
        }
        ran.out.clear();
        whileWaiting();
        const char line[] = "go\n";
        (void)!::write(in[1], line, 3);
    }
    ::close(in[1]);
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        ran.out.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ran.out.trimmed();
    return ran;
}

bool copyProgram(const QByteArray &to)
{
    QFile from(QStringLiteral(K27_FOLDER_PROBE));
    if (!from.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = from.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// QTemporaryDir cannot remove what has a name that is no text; this is done by the bytes.
void removeTree(const QByteArray &path)
{
    ::nftw(
        path.constData(), [](const char *p, const struct stat *, int, FTW *) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

bool isEmptyFolder(const QString &path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Names that are not UTF-8 (FF 82 A0; "時刻" in Shift_JIS bytes) and one that is: the settings file
// is created beside the program, and read back by the second run.
TEST(ProgramFolder, FoundByTheRealBytesOfItsName)
{
    const QByteArray names[] = {QByteArray("\xff\x82\xa0"), QByteArray("\x8e\x9e\x8d\x8f"),
                                QByteArray("K27 \xe9\x81\x8b\xe8\xb3\x83")};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        QTemporaryDir root;
        QTemporaryDir cwd;
        const QByteArray folder = QFile::encodeName(root.path()) + '/' + name;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_TRUE(copyProgram(folder + "/K27"));
        const bool rootHadOne = exists("/.in4") || exists("/K27.in4");

        const Ran first = runAt(folder + "/K27", QFile::encodeName(cwd.path()));
        EXPECT_EQ(first.code, 0);
        EXPECT_EQ(first.out, "none");
        EXPECT_TRUE(exists(folder + "/K27.in4"));
        const Ran second = runAt(folder + "/K27", QFile::encodeName(cwd.path()));
        EXPECT_EQ(second.code, 0);
        EXPECT_EQ(second.out, "read");

        EXPECT_TRUE(isEmptyFolder(cwd.path()));
        if (!rootHadOne) {
            EXPECT_FALSE(exists("/.in4"));
            EXPECT_FALSE(exists("/K27.in4"));
        }
        removeTree(folder);
    }
}

// A program whose folder is taken away while it runs cannot tell where it lives: it says so and
// writes nothing anywhere.
TEST(ProgramFolder, AFolderThatIsGoneIsUnknownAndNothingIsWritten)
{
    QTemporaryDir root;
    QTemporaryDir cwd;
    const QByteArray folder = QFile::encodeName(root.path()) + "/\xff\x82\xa0";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_TRUE(copyProgram(folder + "/K27"));
    const Ran ran = runAt(folder + "/K27", QFile::encodeName(cwd.path()), [&] {
        ASSERT_EQ(::unlink(QByteArray(folder + "/K27").constData()), 0);
        ASSERT_EQ(::rmdir(folder.constData()), 0);
    });
    EXPECT_EQ(ran.code, 4);
    EXPECT_EQ(ran.out, "unknown");
    EXPECT_TRUE(isEmptyFolder(cwd.path()));
    EXPECT_TRUE(isEmptyFolder(root.path()));
}

// The two sources one by one: the application path where it is valid, the executable's link
// where it is not, a held folder where the link's bytes are no text, nothing where neither helps.
TEST(ProgramFolder, LocatedFromTheApplicationPathOrTheLink)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("K27.bin"));
    ASSERT_TRUE(copyProgram(QFile::encodeName(program)));
    const auto fromApp = core::files::locateProgram(program, {});
    EXPECT_EQ(fromApp.folder, dir.path());
    EXPECT_EQ(fromApp.baseName, QStringLiteral("K27"));

    const auto fromLink = core::files::locateProgram({}, QFile::encodeName(program));
    EXPECT_EQ(fromLink.folder, dir.path());
    EXPECT_EQ(fromLink.baseName, QStringLiteral("K27"));

    const QByteArray odd = QFile::encodeName(dir.path()) + "/\xff\x82\xa0";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    const auto held = core::files::locateProgram({}, odd + "/K27");
    ASSERT_TRUE(held.known());
    EXPECT_TRUE(held.folder.startsWith(QStringLiteral("/proc/self/fd/"))) << held.folder.toStdString();

    EXPECT_FALSE(core::files::locateProgram({}, {}).known());
    const auto gone = core::files::locateProgram({}, odd + "/K27 (deleted)");
    EXPECT_FALSE(gone.known());
    EXPECT_EQ(gone.baseName, QStringLiteral("K27")); // the captions still have their model number
    EXPECT_FALSE(core::files::locateProgram({}, "/no/such/\xff/K27").known());
    removeTree(odd);
}

// What a power cut could undo, watched as the kernel sees it (strace): the new file is synced before
// it takes the old one's name, and the folder is synced after the rename.
TEST(ProgramFolder, TheSaveSyncsTheFileThenRenamesThenSyncsTheFolder)
{
    if (::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_TRUE(copyProgram(folder + "/K27"));
    const QByteArray log = folder + "/trace";
    // The leak checker of a sanitizer build cannot run under a tracer; the rest of it can.
    const QByteArray command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -e "
                               "trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o '" +
                               log + "' '" + folder + "/K27' >/dev/null 2>&1";
    if (::system(command.constData()) != 0) {
        QFile trace(QString::fromLocal8Bit(log));
        if (!trace.open(QIODevice::ReadOnly) || trace.size() == 0)
            GTEST_SKIP() << "strace cannot trace here (no ptrace)";
        FAIL() << "the probe failed";
    }
    QFile trace(QString::fromLocal8Bit(log));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // The steps in order: the temporary file opened (its descriptor), synced, renamed over K27.in4,
    // the folder opened, synced.
    const QByteArray in4 = folder + "/K27.in4";
    const QByteArray openTemporary = "openat(AT_FDCWD, \"" + in4 + ".";
    const QByteArray renameTemporary = "rename(\"" + in4 + ".";
    const QByteArray ontoIn4 = "\"" + in4 + "\")";
    const QByteArray openFolder = "openat(AT_FDCWD, \"" + folder + "\"";
    int step = 0;
    QByteArray synced; // "fsync(N)" of the descriptor just opened
    for (QByteArray line = trace.readLine(); !line.isEmpty(); line = trace.readLine()) {
        const QByteArray call = line.mid(line.indexOf(' ') + 1).trimmed();
        const QByteArray result = call.mid(call.lastIndexOf('=') + 1).trimmed();
        if (step == 0 && call.startsWith(openTemporary) && call.contains("O_CREAT"))
            synced = "fsync(" + result + ")", step = 1;
        else if (step == 1 && call.startsWith(synced) && result == "0")
            step = 2;
        else if (step == 2 && call.startsWith(renameTemporary) && call.contains(ontoIn4) && result == "0")
            step = 3;
        else if (step == 3 && call.startsWith(openFolder) && call.contains("O_DIRECTORY"))
            synced = "fsync(" + result + ")", step = 4;
        else if (step == 4 && call.startsWith(synced) && result == "0")
            step = 5;
    }
    EXPECT_EQ(step, 5) << trace.fileName().toStdString();
}
