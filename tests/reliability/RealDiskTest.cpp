// The files K27 writes, on real file systems as users have them: a full disk, and special files
// where a settings file is expected. Whatever happens, the old file stays byte for byte, the failure
// is reported, and nothing is written outside the folder.
#include "audio/SpeechSettings.h"
#include "core/files/ReplaceFile.h"
#include "core/settings/SettingsFile.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace core;
using support::fileBytes;

namespace {

SettingsFile someSettings(const QString &folder)
{
    Options o;
    o.fareFolder = folder;
    o.tapeFolder = folder + u"/放送"_qs;
    o.fixedTicketDate = u"2026/12/20"_qs;
    SettingsFile file;
    file.options = optionInfoOf(o);
    return file;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// One file K27 writes: its name, the bytes a save writes, and the save, true when it reports success.
struct Writer {
    const char *name;
    QString fileName;
    std::function<QByteArray()> newBytes;
    std::function<bool(const QString &path)> save;
};

std::vector<Writer> writers()
{
    audio::SpeechSettings voice;
    voice.engine = u"openjtalk"_qs;
    voice.voice = u"mei_normal"_qs;
    voice.rate = 3;
    return {
        {"settings file", u"K27.in4"_qs, [] { return writeSettingsFile(someSettings(u"/運賃"_qs)).bytes; },
         [](const QString &path) {
             const auto error = saveSettingsFile(path, someSettings(u"/運賃"_qs));
             if (error) {
                 EXPECT_EQ(saveErrorText(*error), u"エラー Code:57\r\n内容:デバイス I/O エラーです。"_qs);
             }
             return !error;
         }},
        {"voice settings", u"K27.voice.ini"_qs,
         [voice] {
             QTemporaryDir scratch;
             const QString p = scratch.filePath(u"v.ini"_qs);
             EXPECT_TRUE(voice.save(p));
             return fileBytes(p);
         },
         [voice](const QString &path) { return voice.save(path); }},
        {"copy of a refused settings file", u"K27.in4.bak"_qs, [] { return QByteArray(700, 'r'); },
         [](const QString &path) { return files::replaceFile(path, QByteArray(700, 'r')).ok(); }},
    };
}

} // namespace

// A small tmpfs filled to the last byte: each save fails and says so, and the file it would have
// replaced stays as it was; once there is room again, the same save works.
TEST(RealDisk, AFullDiskKeepsEveryOldFileByteForByte)
{
    for (const Writer &w : writers()) {
        SCOPED_TRACE(w.name);
        support::SmallFileSystem disk(16);
        if (!disk.mounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        const QString path = disk.filePath(w.fileName);
        const QByteArray old = QByteArray("the old file, as the user had it ") + QByteArray(450, 'o');
        ASSERT_TRUE(writeBytes(path, old));
        disk.fill();

        EXPECT_FALSE(w.save(path));
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(entries(disk.path()), (QStringList{w.fileName, u"filler"_qs}));

        ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_qs)));
        EXPECT_TRUE(w.save(path));
        EXPECT_EQ(fileBytes(path), w.newBytes());
        EXPECT_EQ(entries(disk.path()), QStringList{w.fileName});
    }
}

namespace {

struct SpecialFile {
    const char *name;
    std::function<bool(const QString &path, const QString &outside)> make;
    std::function<bool(const QString &path)> stillThere;
};

bool isKind(const QString &path, mode_t kind)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

} // namespace

// Something other than a regular file named K27.in4: nothing is read at start-up, the save at the
// end says Code:75 and leaves it as it is, and no file appears where a link points.
TEST(RealDisk, SpecialFilesNamedLikeTheSettingsFileAreLeftAlone)
{
    const auto native = [](const QString &p) { return QFile::encodeName(p); };
    const std::vector<SpecialFile> cases = {
        {"a pipe",
         [&](const QString &p, const QString &) { return ::mkfifo(native(p).constData(), 0644) == 0; },
         [](const QString &p) { return isKind(p, S_IFIFO); }},
        {"a character device",
         [&](const QString &p, const QString &) {
             return ::mknod(native(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         [](const QString &p) { return isKind(p, S_IFCHR); }},
        {"a folder", [](const QString &p, const QString &) { return QDir().mkdir(p); },
         [](const QString &p) { return QFileInfo(p).isDir(); }},
        {"a link to /dev/null",
         [&](const QString &p, const QString &) {
             return ::symlink("/dev/null", native(p).constData()) == 0;
         },
         [](const QString &p) { return QFileInfo(p).symLinkTarget() == u"/dev/null"; }},
        {"a link pointing nowhere",
         [&](const QString &p, const QString &outside) {
             return ::symlink(native(outside + u"/K27.in4"_qs).constData(), native(p).constData()) == 0;
         },
         [](const QString &p) { return isKind(p, S_IFLNK) && !QFileInfo::exists(p); }},
        {"a link to a link to a folder",
         [&](const QString &p, const QString &outside) {
             return ::symlink(native(outside).constData(), native(p + u".1"_qs).constData()) == 0 &&
                    ::symlink("K27.in4.1", native(p).constData()) == 0;
         },
         [](const QString &p) { return isKind(p, S_IFLNK); }},
    };
    for (const SpecialFile &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir outsideDir;
        const QString path = dir.filePath(u"K27.in4"_qs);
        const QString outside = outsideDir.filePath(u"elsewhere"_qs);
        ASSERT_TRUE(QDir().mkdir(outside));
        if (!c.make(path, outside)) {
            std::printf("skipped %s: cannot be made here (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        const QStringList before = entries(dir.path());

        const SettingsLoad load = loadSettingsFile(path);
        EXPECT_EQ(load.status, SettingsLoad::Status::Missing);
        EXPECT_FALSE(load.error);

        const auto error = saveSettingsFile(path, someSettings(u"/x"_qs));
        ASSERT_TRUE(error);
        EXPECT_EQ(saveErrorText(*error), u"エラー Code:75\r\n内容:パス/ファイル アクセス エラーです。"_qs);
        EXPECT_TRUE(c.stillThere(path));
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_TRUE(entries(outside).isEmpty());
        EXPECT_FALSE(audio::SpeechSettings{}.save(path));
        EXPECT_EQ(audio::SpeechSettings::load(path), audio::SpeechSettings{});
        EXPECT_TRUE(c.stillThere(path));
    }
}

// A link to a regular file, even in another folder, is written through: the file it names takes
// the new settings, keeps its permissions, and the link stays a link.
TEST(RealDisk, ALinkToARegularFileIsWrittenThrough)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"shared.in4"_qs);
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    const QString path = dir.filePath(u"K27.in4"_qs);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);

    ASSERT_FALSE(saveSettingsFile(path, someSettings(u"/y"_qs)));
    EXPECT_TRUE(isKind(path, S_IFLNK));
    EXPECT_EQ(fileBytes(target), writeSettingsFile(someSettings(u"/y"_qs)).bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(loadSettingsFile(path).file, someSettings(u"/y"_qs));
    EXPECT_EQ(entries(dir.path()), QStringList{u"K27.in4"_qs});
    EXPECT_EQ(entries(elsewhere.path()), QStringList{u"shared.in4"_qs});
}
