/*
 * Runs the build, dump and check commands and compares exit code, output and error text. Most
 * tests call runFareTool() in this process, with buffers for its two streams and paths in a
 * temporary folder; the dump onto a full disk starts the real program, because it needs a true
 * standard output. The data starts as one small CSV that build turns into a fare file, which dump
 * and check then read. Two tests also look at the target after a failed build: old content must
 * survive, and no new file may appear.
 */
#include "k27-fare/FareTool.h"
#include "k27-fare/FareCsv.h"

#include "core/route/FareFile.h"
#include "support/SmallFileSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace fare_tool;
using namespace Qt::StringLiterals;

namespace {

class FareToolTest : public ::testing::Test {
protected:
    struct Run {
        int code;
        QByteArray out;
        QString err;
    };

    // Fresh buffers on each call keep one command's output out of the next one's. The output stays
    // as bytes for exact comparison; the error text is decoded for searching.
    Run run(const QStringList &args)
    {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = runFareTool(args, out, err);
        return {code, out.data(), QString::fromUtf8(err.data())};
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The assertion ends just this helper, not the test that called it. The file is closed and its
    // bytes flushed when QFile goes out of scope, before a command reads it.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so use QFile::exists() where a missing file
    // must be told from an empty one.
    QByteArray read(const QString &name)
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // GoogleTest makes a new fixture for each test, so each starts with an empty folder, which is
    // removed together with the fixture.
    QTemporaryDir m_dir;
};

const QByteArray kCsv = "# 12系統\n朝凪駅前,1,170\n本町一丁目,2,170,170\n市役所前,3,180,170,170\n";

} // namespace

TEST_F(FareToolTest, BuildDumpAndCheckAgree)
{
    write(u"in.csv"_s, kCsv);
    const Run built = run({u"build"_s, path(u"in.csv"_s), path(u"12.hy3"_s)});
    ASSERT_EQ(built.code, kExitOk) << built.err.toStdString();
    EXPECT_TRUE(built.err.isEmpty());
    // The expected bytes come straight from the library calls, so the comparison below shows that
    // the command adds nothing of its own to what parsing and writeFareFile() give.
    const FareCsv table = parseFareCsv(kCsv);
    EXPECT_EQ(read(u"12.hy3"_s), core::writeFareFile(table.records));

    const Run csv = run({u"dump"_s, path(u"12.hy3"_s)});
    EXPECT_EQ(csv.code, kExitOk);
    EXPECT_EQ(csv.out, formatFareCsv(table.records));
    EXPECT_TRUE(csv.out.startsWith("朝凪駅前,1,170,0,"));

    const Run json = run({u"dump"_s, u"--json"_s, path(u"12.hy3"_s)});
    EXPECT_EQ(json.code, kExitOk);
    EXPECT_TRUE(json.out.startsWith(
        "{\"count\": 3, \"stops\": [{\"name\": \"朝凪駅前\", \"ticket\": 1, \"columns\": [170, 0, 0"));

    const Run check = run({u"check"_s, path(u"12.hy3"_s)});
    EXPECT_EQ(check.code, kExitOk);
    EXPECT_TRUE(check.out.contains(": 3 stops\n  1  朝凪駅前  (ticket 1)\n  2  本町一丁目  (ticket 2)\n"));
    EXPECT_TRUE(check.out.contains("largest usable section: 2\nno problems found\n"));
    EXPECT_TRUE(check.err.isEmpty());
}

TEST_F(FareToolTest, AFailedBuildWritesNothing)
{
    write(u"bad.csv"_s, "朝凪駅前,1,170\n𠮷野家前,2\n");
    // The target exists before the failing build, so a tool that opened it for writing before it
    // had checked the CSV would leave it empty here.
    write(u"12.hy3"_s, "old");
    const Run r = run({u"build"_s, path(u"bad.csv"_s), path(u"12.hy3"_s)});
    EXPECT_EQ(r.code, kExitBadData);
    EXPECT_TRUE(r.err.contains(path(u"bad.csv"_s) + u":2: stop 2 (\"𠮷野家前\")"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"not written"_s));
    EXPECT_EQ(read(u"12.hy3"_s), "old");

    const Run fresh = run({u"build"_s, path(u"bad.csv"_s), path(u"new.hy3"_s)});
    EXPECT_EQ(fresh.code, kExitBadData);
    EXPECT_FALSE(QFile::exists(path(u"new.hy3"_s)));
}

TEST_F(FareToolTest, ExitCodes)
{
    write(u"in.csv"_s, kCsv);
    // One file loses its last byte, which makes its third stop incomplete, and the other gains two
    // bytes. The first must end as bad data; the second passes with nothing on the error stream.
    write(u"cut.hy3"_s, core::writeFareFile(parseFareCsv(kCsv).records).chopped(1));
    write(u"tail.hy3"_s, core::writeFareFile(parseFareCsv(kCsv).records) + "xx");

    struct Case {
        QStringList args;
        int code;
        QString err; // part of what stderr must say
    };
    const Case cases[] = {
        {{}, kExitTrouble, u"no command given"_s},
        {{u"frob"_s}, kExitTrouble, u"unknown command \"frob\""_s},
        {{u"build"_s, path(u"in.csv"_s)}, kExitTrouble, u"build needs IN.csv and OUT.hy3"_s},
        {{u"dump"_s}, kExitTrouble, u"dump needs one FILE.hy3"_s},
        {{u"check"_s, u"a"_s, u"b"_s}, kExitTrouble, u"check needs one FILE.hy3"_s},
        {{u"check"_s, path(u"none.hy3"_s)}, kExitTrouble, u"cannot read"_s},
        {{u"build"_s, path(u"none.csv"_s), path(u"x.hy3"_s)}, kExitTrouble, u"cannot read"_s},
        {{u"build"_s, path(u"in.csv"_s), path(u"no/such/dir/x.hy3"_s)}, kExitTrouble, u"cannot write"_s},
        {{u"check"_s, path(u"cut.hy3"_s)}, kExitBadData, u"stop 3 of 3 is cut short"_s},
        {{u"dump"_s, path(u"cut.hy3"_s)}, kExitBadData, u"stop 3 of 3 is cut short"_s},
        {{u"check"_s, path(u"tail.hy3"_s)}, kExitOk, {}},
        {{u"dump"_s, path(u"tail.hy3"_s)}, kExitOk, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Run r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        if (c.err.isEmpty()) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        }
    }

    // A damaged file is dumped up to its last complete stop.
    const Run cut = run({u"dump"_s, u"--json"_s, path(u"cut.hy3"_s)});
    EXPECT_TRUE(cut.out.startsWith("{\"count\": 3, \"stops\": [{\"name\": \"朝凪駅前\""));
    EXPECT_EQ(cut.out.count("\"name\""), 2);

    const Run help = run({u"--help"_s});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_TRUE(help.out.contains("Exit status:\n  0  "));
    EXPECT_TRUE(help.out.contains("\n  1  bad data"));
    EXPECT_TRUE(help.out.contains("\n  2  wrong arguments"));
}

// Building onto a full disk (a real small tmpfs), or onto something that is not a file: the build
// says it cannot write, and the old output stays byte for byte.
TEST_F(FareToolTest, AnOutputThatCannotBeWrittenKeepsTheOldOne)
{
    write(u"in.csv"_s, kCsv);
    support::SmallFileSystem disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString out = disk.filePath(u"12.hy3"_s);
    const QByteArray old("an older fare file");
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Filling comes after the old file is written, which needs some of the room itself.
    disk.fill();
    const Run full = run({u"build"_s, path(u"in.csv"_s), out});
    EXPECT_EQ(full.code, kExitTrouble);
    EXPECT_TRUE(full.err.startsWith(u"k27-fare: cannot write "_s + out + u": "_s)) << full.err.toStdString();
    EXPECT_EQ(support::fileBytes(out), old);
    // An ordinary temporary file left behind by the failed build would show up as a third name.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), (QStringList{u"12.hy3"_s, u"filler"_s}));

    // Opening a pipe for writing waits until a reader comes, so a build that simply opened its
    // output would hang here instead of reporting an error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe.hy3"_s)).constData(), 0644), 0);
    const Run pipe = run({u"build"_s, path(u"in.csv"_s), path(u"pipe.hy3"_s)});
    EXPECT_EQ(pipe.code, kExitTrouble);
    EXPECT_TRUE(pipe.err.endsWith(u": not a regular file\n"_s)) << pipe.err.toStdString();
    // Moving a finished temporary file over the pipe would have made this a regular file.
    EXPECT_FALSE(QFileInfo(path(u"pipe.hy3"_s)).isFile());
}

// A dump sent to a full disk ends with the error, not as if the output were whole.
TEST_F(FareToolTest, ADumpOntoAFullDiskFails)
{
    write(u"in.csv"_s, kCsv);
    // The fare file is built in the test's own folder, away from the small disk, so that what
    // fails later is the output of the dump and not its input.
    ASSERT_EQ(run({u"build"_s, path(u"in.csv"_s), path(u"12.hy3"_s)}).code, kExitOk);
    support::SmallFileSystem disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    disk.fill();
    QProcess dump;
    dump.setStandardOutputFile(disk.filePath(u"12.csv"_s));
    dump.start(QStringLiteral(K27_FARE_PROGRAM), {u"dump"_s, path(u"12.hy3"_s)});
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.exitCode(), kExitTrouble);
    EXPECT_TRUE(
        QString::fromUtf8(dump.readAllStandardError()).startsWith(u"k27-fare: cannot write the output: "_s));
}
