#include "GtfsFeedMaker.h"

#include "k27-fare/FareTool.h"
#include "k27-fare/GtfsTool.h"

#include "core/route/FareFile.h"
#include "support/SmallFileSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <tuple>
#include <vector>

using namespace fare_tool;
using namespace gtfs_test;
using namespace Qt::StringLiterals;

namespace {

struct Output {
    int code = -1;
    QByteArray text; // standard output and error together
};

// k27-fare as a user runs it in a terminal window: its output goes to a pseudo-terminal.
Output onTerminal(const QStringList &args)
{
    std::vector<QByteArray> owned{QByteArrayLiteral(K27_FARE_PROGRAM)};
    for (const QString &a : args)
        owned.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Output out;
    if (pid < 0)
        return out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the program has closed its side
        out.text.append(buffer, n);
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The same with standard output into a pipe, as `k27-fare dump F.hy3 > F.csv` does.
Output piped(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(K27_FARE_PROGRAM), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput()};
}

struct ToolRun {
    int code;
    QString out;
    QString err;
};

ToolRun run(const QStringList &args)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = gtfs::isGtfsCommand(args.value(0)) ? gtfs::runGtfsCommand(args, out, err)
                                                        : runFareTool(args, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// A fare file whose names are the given bytes exactly, stop k issuing ticket k.
QByteArray rawFareFile(const std::vector<QByteArray> &names)
{
    QByteArray out;
    const auto int16 = [&out](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    int16(int(names.size()));
    for (size_t k = 0; k < names.size(); ++k) {
        int16(int(names[k].size()));
        out += names[k];
        int16(int(k + 1));
        for (int c = 1; c <= 150; ++c)
            int16(c == 1 ? 170 : 0);
    }
    return out;
}

class HostileInput : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// A zip entry of `bytes` bytes, `head` and then `row` over and over, whose headers claim it holds
// `claimed` bytes.
bool writeUnderstatedZip(const QString &path, const Files &files, const QString &name, const QByteArray &head,
                         const QByteArray &row, qint64 bytes, quint32 claimed)
{
    struct Rows {
        QByteArray head, row;
        qint64 size, left;
    } rows{head, row, bytes, bytes};
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto &[file, content] : files)
        zip_file_add(z, file.toUtf8().constData(),
                     zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0), 0);
    const zip_source_callback produce = [](void *state, void *data, zip_uint64_t len,
                                           zip_source_cmd_t cmd) -> zip_int64_t {
        auto *zs = static_cast<Rows *>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            zs->left = zs->size;
            return 0;
        case ZIP_SOURCE_READ: {
            auto *out = static_cast<char *>(data);
            const auto n = zip_int64_t(std::min<qint64>(zs->left, qint64(len)));
            for (zip_int64_t i = 0; i < n;) {
                const qint64 at = zs->size - zs->left + i;
                const QByteArray &from = at < zs->head.size() ? zs->head : zs->row;
                const qint64 offset = at < zs->head.size() ? at : (at - zs->head.size()) % zs->row.size();
                const qint64 take = std::min<qint64>(from.size() - offset, n - i);
                std::memcpy(out + i, from.constData() + offset, size_t(take));
                i += take;
            }
            zs->left -= n;
            return n;
        }
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(zs->size);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return 0;
        }
    };
    zip_file_add(z, name.toUtf8().constData(), zip_source_function(z, produce, &rows), 0);
    if (zip_close(z) != 0)
        return false;
    // The uncompressed size in the entry's local header (offset 22) and its directory record (24).
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray all = f.readAll();
    const QByteArray fileName = name.toUtf8();
    for (const auto &[signature, field, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
        for (qsizetype at = all.indexOf(signature); at >= 0; at = all.indexOf(signature, at + 4)) {
            if (all.mid(at + nameAt, fileName.size()) != fileName)
                continue;
            for (int i = 0; i < 4; ++i)
                all[at + field + i] = char((claimed >> (8 * i)) & 0xFF);
        }
    }
    f.seek(0);
    return f.write(all) == all.size();
}

const QByteArray kRetitle = "\x1B]0;pwned\x07"; // sets the terminal window's title
const QByteArray kClear = "\x1B[2J";            // clears the screen

} // namespace

// Names holding escape sequences reach a terminal visibly; a file or pipe gets them as they are.
TEST_F(HostileInput, ControlCharactersShowVisiblyOnATerminalAndStayInFiles)
{
    const QString hy3 = write(u"12.hy3"_s, rawFareFile({"A" + kRetitle, kClear + "B"}));
    Files feed = gtfsJpFeed();
    feed[u"routes.txt"_s].replace("朝凪駅前～港公園", kClear);
    feed[u"stops.txt"_s].replace("市役所前", QByteArray("市役所").append(kRetitle));
    ASSERT_TRUE(writeFolder(path(u"feed"_s), feed));

    const QStringList commands[] = {{u"check"_s, hy3},
                                    {u"dump"_s, hy3},
                                    {u"dump"_s, hy3, u"--json"_s},
                                    {u"gtfs-list"_s, path(u"feed"_s)}};
    for (const QStringList &args : commands) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Output shown = onTerminal(args);
        EXPECT_FALSE(shown.text.contains('\x1B')) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains('\x07'));
        const char *visible = args[0] == u"gtfs-list"      ? "\\x1B[2J"
                              : args.contains(u"--json"_s) ? "\\u001b]0;pwned\\u0007"
                                                           : "\\x1B]0;pwned\\x07";
        EXPECT_TRUE(shown.text.contains(visible)) << shown.text.toStdString();
    }

    // Into a file the dump stays what build reads back to the same fare file.
    const Output dumped = piped({u"dump"_s, hy3});
    EXPECT_EQ(dumped.code, kExitOk);
    EXPECT_TRUE(dumped.text.contains(kRetitle));
    const QString csv = write(u"12.csv"_s, dumped.text);
    const ToolRun built = run({u"build"_s, csv, path(u"again.hy3"_s)});
    EXPECT_EQ(built.code, kExitOk);
    EXPECT_TRUE(
        built.err.contains(u"12.csv:1: warning: stop 1 (\"A\u001B]0;pwned\u0007\"): the name holds control "
                           u"characters (\\x1B \\x07)"_s))
        << built.err.toStdString();
    EXPECT_EQ(support::fileBytes(path(u"again.hy3"_s)), support::fileBytes(hy3));

    const ToolRun imported = run({u"from-gtfs"_s, path(u"feed"_s), u"--route"_s, u"R1"_s, u"--number"_s,
                                  u"12"_s, u"--out"_s, path(u"out"_s)});
    EXPECT_EQ(imported.code, kExitOk) << imported.err.toStdString();
    EXPECT_TRUE(
        imported.err.contains(u"warning: 市役所\u001B]0;pwned\u0007 (stop 3, S3): the name holds control "
                              u"characters (\\x1B \\x07)"_s))
        << imported.err.toStdString();
}

// Every fare file K27 reads comes back byte for byte from dump and build, whatever its names hold.
TEST_F(HostileInput, DumpAndBuildGiveEveryFileBackByteForByte)
{
    const std::vector<QByteArray> names = {
        "\xED\x40\x8A\x43", // a NEC-selected IBM kanji (read as FA 5C's kanji), then 海
        "\xFA\x5C",         // the IBM kanji itself
        "a\x1C"
        "b\x7F"
        "c\x1A",                // control bytes that IBM's table exchanges
        "\x85\x40\x88\x9F",     // a pair CP932 does not define, then 亜
        "\x80\xA0\xFD\xFE\xFF", // single bytes Windows reads all the same
        "\xF0\x40",             // a user-defined character
        "x\x81",                // a lead byte at the end
        "\x81\x20y",            // a lead byte before a byte no pair holds
        "\xEF\xBB\xBF#\"a,b\"", // what CSV and the byte-order mark might take for their own
        "",
    };
    const QByteArray original = rawFareFile(names);
    const QString hy3 = write(u"odd.hy3"_s, original);

    const ToolRun csv = run({u"dump"_s, hy3});
    EXPECT_EQ(csv.code, kExitOk) << csv.err.toStdString();
    EXPECT_TRUE(csv.out.startsWith(u"⟨ED 40⟩海,1,"_s)) << csv.out.toStdString();
    EXPECT_TRUE(csv.out.contains(u"\n⟨85 40⟩亜,4,"_s));
    EXPECT_TRUE(csv.out.contains(u"\nx⟨81⟩,7,"_s));
    const ToolRun built = run({u"build"_s, write(u"odd.csv"_s, csv.out.toUtf8()), path(u"again.hy3"_s)});
    EXPECT_EQ(built.code, kExitOk) << built.err.toStdString();
    EXPECT_EQ(support::fileBytes(path(u"again.hy3"_s)), original);

    const ToolRun json = run({u"dump"_s, hy3, u"--json"_s});
    EXPECT_TRUE(json.out.contains(u"{\"name\": \"⟨ED 40⟩海\""_s)) << json.out.toStdString();

    // check names what K27 shows oddly: the control bytes and the pair CP932 does not define.
    const ToolRun check = run({u"check"_s, hy3});
    EXPECT_EQ(check.code, kExitBadData);
    EXPECT_TRUE(check.err.contains(u"stop 3: the name holds control characters (\\x1C \\x7F \\x1A)"_s))
        << check.err.toStdString();
    EXPECT_TRUE(check.err.contains(u"stop 4: the name holds bytes that are not Shift_JIS (CP932) text"_s));
    EXPECT_FALSE(check.err.contains(u"stop 1:"_s));

    // A broken byte form is an error of its line, not a name.
    const ToolRun broken = run({u"build"_s, write(u"broken.csv"_s, "⟨ED 4⟩,1\n"), path(u"broken.hy3"_s)});
    EXPECT_EQ(broken.code, kExitBadData);
    EXPECT_TRUE(broken.err.contains(u"broken.csv:1: stop 1 (\"⟨ED 4⟩\"): ⟨ starts the bytes"_s))
        << broken.err.toStdString();
}

// The tool reads every size of fare file K27 reads, and refuses what K27 refuses.
TEST_F(HostileInput, FareFilesOfEverySizeK27Reads)
{
    const auto sparse = [&](const QString &name, qint64 size) {
        const QString p = write(name, rawFareFile({"North", "South"}));
        EXPECT_EQ(::truncate(QFile::encodeName(p).constData(), off_t(size)), 0);
        return p;
    };
    const QString big = sparse(u"big.hy3"_s, 70LL * 1024 * 1024);
    const ToolRun check = run({u"check"_s, big});
    EXPECT_EQ(check.code, kExitOk) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(u"bytes follow the last stop; K27 reads the file and ignores them"_s));
    EXPECT_EQ(run({u"dump"_s, big}).code, kExitOk);

    const ToolRun huge = run({u"check"_s, sparse(u"huge.hy3"_s, 3LL * 1024 * 1024 * 1024)});
    EXPECT_EQ(huge.code, kExitTrouble);
    EXPECT_TRUE(huge.err.contains(u"is not a fare file (3221225472 bytes is more than any fare file holds"_s))
        << huge.err.toStdString();
}

// Feeds that are not what they say: each named for what it is.
TEST_F(HostileInput, FeedFilesThatAreNotWhatTheySeem)
{
    // Two entries of one name in a zip: which is meant cannot be told.
    Files doubled = gtfsJpFeed();
    doubled[u"stops.tx2"_s] = doubled[u"stops.txt"_s];
    doubled[u"stops.tx2"_s].replace("朝凪駅前", "偽の駅前");
    const QString zip = path(u"doubled.zip"_s);
    ASSERT_TRUE(writeZip(zip, doubled));
    QByteArray bytes = support::fileBytes(zip);
    bytes.replace("stops.tx2", "stops.txt"); // the names in the entries' headers and in the directory
    write(u"doubled.zip"_s, bytes);

    const QString fifo = path(u"fifo"_s);
    ASSERT_TRUE(writeFolder(fifo, gtfsJpFeed()));
    QFile::remove(fifo + u"/stops.txt"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo + u"/stops.txt"_s).constData(), 0644), 0);
    const QString zero = path(u"zero"_s);
    ASSERT_TRUE(writeFolder(zero, gtfsJpFeed()));
    QFile::remove(zero + u"/stops.txt"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero + u"/stops.txt"_s));

    const struct {
        QString feed;
        QString message;
    } cases[] = {
        {zip, u"the zip file holds 2 entries named stops.txt; which of them is the feed's cannot be told"_s},
        {fifo, u"stops.txt is not a file but a named pipe (FIFO)"_s},
        {zero, u"stops.txt is not a file but a link to /dev/zero, a character device"_s},
    };
    for (const auto &c : cases) {
        const ToolRun r = run({u"from-gtfs"_s, c.feed, u"--route"_s, u"R1"_s, u"--number"_s, u"12"_s,
                               u"--out"_s, path(u"out"_s)});
        EXPECT_EQ(r.code, kExitBadData) << c.feed.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(u"out"_s)));
    }
}

// The route's files get the mode any new file gets under the user's umask; a replaced one keeps its own.
TEST_F(HostileInput, ImportedFilesTakeTheUmasksModeOrKeepTheirOwn)
{
    ASSERT_TRUE(writeFolder(path(u"feed"_s), gtfsJpFeed()));
    const auto import = [&](const QString &out, bool force) {
        QStringList args{u"from-gtfs"_s, path(u"feed"_s), u"--route"_s, u"R1"_s,
                         u"--number"_s,  u"12"_s,         u"--out"_s,   out};
        if (force)
            args << u"--force"_s;
        return run(args).code;
    };
    const auto mode = [](const QString &file) {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return st.st_mode & 07777;
    };
    const mode_t before = ::umask(027);
    EXPECT_EQ(import(path(u"a"_s), false), kExitOk);
    ::umask(022);
    EXPECT_EQ(import(path(u"b"_s), false), kExitOk);
    ::chmod(QFile::encodeName(path(u"b/12tp.csv"_s)).constData(), 0600);
    EXPECT_EQ(import(path(u"b"_s), true), kExitOk);
    ::umask(before);
    EXPECT_EQ(mode(path(u"a/12.hy3"_s)), 0640u);
    EXPECT_EQ(mode(path(u"a/12tp.csv"_s)), 0640u);
    EXPECT_EQ(mode(path(u"b/12.hy3"_s)), 0644u);
    EXPECT_EQ(mode(path(u"b/12tp.csv"_s)), 0600u);
}

// A full disk (a real small tmpfs) says so, whichever of the two files it stops and whether old
// files are being replaced; the folder stays as it was.
TEST_F(HostileInput, AFullDiskSaysWhyEveryTime)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    ASSERT_TRUE(writeFolder(path(u"feed"_s), gtfsJpFeed()));
    const struct {
        int fillerKiB; // of a 16 KiB disk; each of the two route files takes one page of 4 KiB
        bool oldFiles;
        const char *stopped;
    } cases[] = {{16, false, "12.hy3"}, {12, false, "12tp.csv"}, {8, true, "12.hy3"}, {4, true, "12tp.csv"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stopped);
        const QString mnt = path(u"disk"_s);
        QDir().mkpath(mnt);
        ASSERT_EQ(::mount("k27-test", QFile::encodeName(mnt).constData(), "tmpfs", 0, "size=16k"), 0)
            << std::strerror(errno);
        if (c.oldFiles) {
            write(u"disk/12.hy3"_s, "old fare file");
            write(u"disk/12tp.csv"_s, "old tape");
        }
        write(u"disk/filler"_s, QByteArray(c.fillerKiB * 1024, 'x'));
        const QStringList before = QDir(mnt).entryList(QDir::Files | QDir::Hidden);
        QStringList args{u"from-gtfs"_s, path(u"feed"_s), u"--route"_s, u"R1"_s,
                         u"--number"_s,  u"12"_s,         u"--out"_s,   mnt};
        if (c.oldFiles)
            args << u"--force"_s;
        const ToolRun r = run(args);
        const QStringList after = QDir(mnt).entryList(QDir::Files | QDir::Hidden);
        const QByteArray oldTape = support::fileBytes(mnt + u"/12tp.csv"_s);
        ::umount(QFile::encodeName(mnt).constData());
        EXPECT_EQ(r.code, kExitTrouble);
        EXPECT_TRUE(
            r.err.endsWith(u"k27-fare: cannot write %1/%2: No space left on device. Nothing written.\n"_s.arg(
                mnt, QString::fromLatin1(c.stopped))))
            << r.err.toStdString();
        EXPECT_EQ(after, before);
        EXPECT_EQ(oldTape, c.oldFiles ? QByteArray("old tape") : QByteArray());
    }
}

// An entry whose headers understate its size is read as a stream like any other, so it is refused
// at the limit having held a few MiB of it: the import runs with its data segment capped well below
// the entry's size.
TEST_F(HostileInput, AnUnderstatedZipEntryIsRefusedAtTheLimitInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator cannot work under a data-segment cap";
#endif
    constexpr qint64 kLimit = 24LL * 1024 * 1024;
    const QString zip = path(u"understated.zip"_s);
    Files feed = gtfsJpFeed();
    feed.erase(u"stop_times.txt"_s);
    ASSERT_TRUE(writeUnderstatedZip(zip, feed, u"stop_times.txt"_s, "trip_id,stop_id,stop_sequence\n",
                                    "X9," + QByteArray(200, 'S') + ",1\n", 2 * kLimit, 100));

    const pid_t pid = ::fork();
    if (pid == 0) {
        QFile status(u"/proc/self/status"_s);
        status.open(QIODevice::ReadOnly);
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("VmData:");
        const qint64 used =
            text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ')[0].toLongLong() * 1024;
        // 16 MiB more than the process holds now: less than the limit, a third of the entry.
        const rlimit cap{rlim_t(used + 16 * 1024 * 1024), RLIM_INFINITY};
        ::setrlimit(RLIMIT_DATA, &cap);
        gtfs::FeedLimits limits;
        limits.maxFileBytes = kLimit;
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = gtfs::runGtfsCommand(
            {u"from-gtfs"_s, zip, u"--route"_s, u"R1"_s, u"--number"_s, u"12"_s, u"--out"_s, path(u"out"_s)},
            out, err, limits);
        ::_exit(code == kExitBadData && err.data().contains("stop_times.txt is too large") ? 0 : 10 + code);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", signal "
        << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_s)));
}
