// K27.in4 is written once, at the end of a run. Whatever goes wrong while it is written, the file
// on disk must be the old one or the new one, byte for byte, never a mix or a stub.
#include "core/settings/SettingsFile.h"
#include "support/FailingWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;
using support::FailingWrite;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two different settings files; `fill` makes every text that long so a save takes a while.
SettingsFile settingsWith(const QString &tag, int fill)
{
    Options o;
    o.fareFolder = u"C:\\運賃\\"_qs + tag;
    o.tapeFolder = u"C:\\放送\\"_qs + tag;
    for (int i = 0; i <= 10; ++i)
        if (QString *sound = optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)))
            *sound = tag + QString(fill, QChar(u'音')) + u".wav"_qs;
    o.fixedTicketDate = QStringLiteral("2026/01/05");
    o.numberingMode = core::NumberingMode(tag.size() % 12);
    SettingsFile file;
    file.options = optionInfoOf(o);
    file.ctrl.Left = 1440 * tag.size();
    return file;
}

QByteArray bytesOf(const SettingsFile &file)
{
    const SettingsWriteResult written = writeSettingsFile(file);
    EXPECT_TRUE(written.ok());
    return written.bytes;
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The device fails after 0, 1, 2, … bytes, up to the whole file: every failure is reported as the
// save message and leaves the old file (or, on a first run, no file) untouched and no temporary
// file behind; only a device that takes every byte gives the new file.
TEST(SettingsCrashSafety, SaveFailingAtEveryWritePositionKeepsTheOldFile)
{
    const QByteArray oldBytes = bytesOf(settingsWith(u"old"_qs, 3));
    const QByteArray newBytes = bytesOf(settingsWith(u"new-longer"_qs, 5));
    ASSERT_NE(oldBytes.size(), newBytes.size());

    for (const bool firstRun : {false, true}) {
        for (const auto mode : {FailingWrite::Mode::Error, FailingWrite::Mode::Short}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(u"K27.in4"_qs);
            if (!firstRun) {
                ASSERT_FALSE(saveSettingsFile(path, settingsWith(u"old"_qs, 3)));
            }
            for (qint64 limit = 0; limit <= newBytes.size(); ++limit) {
                SCOPED_TRACE(testing::Message() << "first run " << firstRun << ", mode " << int(mode)
                                                << ", fails after " << limit << " bytes");

                const FailingWrite disk(limit, mode);
                const std::optional<SettingsError> error = saveAtomically(path, newBytes, disk.function());

                if (limit == newBytes.size()) {
                    EXPECT_FALSE(error);
                    EXPECT_EQ(contents(path), newBytes);
                    EXPECT_EQ(filesIn(dir), QStringList{u"K27.in4"_qs});
                    continue;
                }
                ASSERT_TRUE(error);
                EXPECT_EQ(saveErrorText(*error), u"エラー Code:57\r\n内容:デバイス I/O エラーです。"_qs);
                if (firstRun) {
                    EXPECT_FALSE(QFile::exists(path));
                    EXPECT_TRUE(filesIn(dir).isEmpty()) << filesIn(dir).join(u' ').toStdString();
                } else {
                    EXPECT_EQ(contents(path), oldBytes);
                    EXPECT_EQ(filesIn(dir), QStringList{u"K27.in4"_qs});
                }
            }
        }
    }
}

namespace {

// Where the child stands when it is killed; shared with the parent.
struct SaveProgress {
    enum Phase : int { Between, Writing, Committing };
    volatile int phase = Between;
    volatile qint64 handedOver = 0; // bytes given to the device in this save
};

// Hands the bytes to the disk in small pieces with a short pause after each, so a kill lands
// inside the write as often as between saves, and tells where it stands.
files::WriteFunction slowWrite(SaveProgress &progress, qint64 total)
{
    return [&progress, total](int fd, const char *data, unsigned long len) -> long {
        constexpr unsigned long kPiece = 256;
        progress.phase = SaveProgress::Writing;
        const long n = long(::write(fd, data, std::min(kPiece, len)));
        if (n <= 0)
            return n;
        progress.handedOver = progress.handedOver + n;
        const timespec pause{0, 20'000};
        nanosleep(&pause, nullptr);
        if (progress.handedOver >= total)
            progress.phase = SaveProgress::Committing;
        return n;
    };
}

} // namespace

// A child process saves the two files in turn and is killed at a random moment, two hundred times;
// each time the file holds one of the two, whole, and reads back. Half of the children save as the
// program does, half through a slow device that shows the kills landing inside the write and the
// commit, not only between saves.
TEST(SettingsCrashSafety, KillingTheProcessWhileItSavesKeepsAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"K27.in4"_qs);
    const SettingsFile files[] = {settingsWith(u"old"_qs, 2000), settingsWith(u"new-longer"_qs, 2500)};
    const QByteArray bytes[] = {bytesOf(files[0]), bytesOf(files[1])};

    auto *progress = static_cast<SaveProgress *>(
        mmap(nullptr, sizeof(SaveProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);

    // Files that look like a save's leftovers but are the user's: never removed. Words, a longer
    // name, a link, a file with a second name, and another user's file.
    QStringList decoys = {u"K27.in4.backup"_qs,     u"K27.in4.Backup"_qs, u"K27.in4.BACKUP"_qs,
                          u"K27.in4.Old123.txt"_qs, u"K27.in4.sH4rEd"_qs, u"K27.in4.Other1"_qs};
    for (const QString &name : decoys) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    const auto native = [&dir](const QString &name) { return QFile::encodeName(dir.filePath(name)); };
    ASSERT_EQ(::link(native(u"K27.in4.sH4rEd"_qs).constData(), native(u"shared-copy"_qs).constData()), 0);
    ASSERT_EQ(::symlink("K27.in4.backup", native(u"K27.in4.B4Link"_qs).constData()), 0);
    if (::geteuid() != 0 || ::chown(native(u"K27.in4.Other1"_qs).constData(), 12345, 12345) != 0)
        decoys.removeAll(u"K27.in4.Other1"_qs), QFile::remove(dir.filePath(u"K27.in4.Other1"_qs));
    const QStringList kept = QStringList(decoys) << u"K27.in4.B4Link"_qs << u"shared-copy"_qs;
    // Leftovers of an older save (letters only) and of this one (with a digit): removed.
    for (const QString &name : {u"K27.in4.qWtyUi"_qs, u"K27.in4.a1B2c3"_qs}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a settings file");
    }
    int leftovers = 0;

    std::mt19937 random(27);
    constexpr int kKills = 200;
    int landed[3] = {};
    for (int kill = 0; kill < kKills; ++kill) {
        const bool slow = kill % 2 == 1;
        ASSERT_FALSE(saveSettingsFile(path, files[0]));
        *progress = SaveProgress{};
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1)
                _exit(1);
            for (int i = 1;; ++i) {
                const QByteArray &next = bytes[i % 2];
                if (slow) {
                    progress->handedOver = 0;
                    (void)saveAtomically(path, next, slowWrite(*progress, next.size()));
                    progress->phase = SaveProgress::Between;
                } else {
                    (void)saveSettingsFile(path, files[i % 2]);
                }
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        // A slow save takes about 10 ms here, a plain one about 2 ms.
        std::uniform_int_distribution<long> delayUs(0, slow ? 25'000 : 6'000);
        const long us = delayUs(random);
        const timespec pause{us / 1'000'000, (us % 1'000'000) * 1000};
        nanosleep(&pause, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (slow)
            ++landed[progress->phase];

        const QByteArray onDisk = contents(path);
        ASSERT_TRUE(onDisk == bytes[0] || onDisk == bytes[1])
            << "kill " << kill << " after " << us << " us left " << onDisk.size() << " bytes";
        ASSERT_TRUE(readSettingsFile(onDisk).ok());
        // What the kill left behind is removed by the next save, at the top of the next round.
        leftovers = std::max<int>(leftovers, int(filesIn(dir).size()) - 1 - int(kept.size()));
    }
    ASSERT_FALSE(saveSettingsFile(path, files[0]));
    QStringList expected = QStringList(kept) << u"K27.in4"_qs;
    expected.sort();
    QStringList now = filesIn(dir);
    now.sort();
    EXPECT_EQ(now, expected);
    for (const QString &name : decoys)
        EXPECT_EQ(contents(dir.filePath(name)), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath(u"K27.in4.B4Link"_qs)).symLinkTarget(),
              dir.filePath(u"K27.in4.backup"_qs));
    std::printf("at most %d leftover temporary file(s) at once, none after the last save\n", leftovers);
    munmap(progress, sizeof(SaveProgress));
    std::printf("slow saves killed: %d between saves, %d while writing, %d while committing\n",
                landed[SaveProgress::Between], landed[SaveProgress::Writing],
                landed[SaveProgress::Committing]);
    EXPECT_GT(landed[SaveProgress::Writing], kKills / 8);
}
