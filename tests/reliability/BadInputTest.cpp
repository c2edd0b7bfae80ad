// Damaged input files as a user meets them: what is shown and what is kept. Together with the
// tests named in docs/bad-input.md, these back every row of that table.
#include "audio/AnnouncementTape.h"
#include "audio/SpeechEngine.h"
#include "core/route/FareFile.h"
#include "core/route/RouteOperation.h"
#include "core/settings/SettingsFile.h"
#include "core/text/Cp932.h"
#include "platform/QtCompanionLibrary.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingRoutePorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

using namespace core;

namespace {

QByteArray int16(std::int16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

std::vector<StopRecord> route(int stops, const QString &prefix)
{
    std::vector<StopRecord> r(static_cast<size_t>(stops));
    for (int s = 0; s < stops; ++s) {
        r[size_t(s)].Name = prefix + QString::number(s + 1);
        r[size_t(s)].Column[1] = std::int16_t(100 + s);
    }
    return r;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// Fare file damage beyond what the route operation's own tests cover. A refused file shows its
// message and leaves the previous route on the panel and steppable; an accepted one is shown.
TEST(BadInput, FareFile)
{
    QTemporaryDir dir;
    Options options;
    options.fareFolder = dir.path();
    support::RecordingRoutePorts ports;
    support::RecordingMessenger messenger;
    RouteOperation operation(options, {ports, ports, ports, messenger, ports, &ports});
    const auto set = [&](const QString &routeText) {
        ports.log.clear();
        messenger.shown.clear();
        operation.setRoute(routeText, QStringLiteral("1"));
    };
    ASSERT_TRUE(writeFile(dir.filePath(u"1.hy3"_qs), writeFareFile(route(5, u"前"_qs))));
    const QByteArray good = writeFareFile(route(3, u"新"_qs));

    QByteArray badName = good;
    // "新1" becomes a pair CP932 does not define and a byte Windows reads as U+0080.
    badName.replace(4, 3, QByteArray("\x85\x40\x80", 3));

    struct Case {
        const char *what;
        QByteArray bytes;
        std::optional<QString> message; // nothing: the route is set
        QString firstName;              // row 1 afterwards
        qint64 sparseSize = 0;          // the file is made this large (a sparse file) after its bytes
    };
    const QString path2 = dir.filePath(u"2.hy3"_qs);
    // 400 records of long names, cut short inside record 350: found although only 301 are kept.
    std::vector<StopRecord> longNames = route(400, u"長"_qs);
    for (StopRecord &r : longNames)
        r.Name += QString(30000, u'名');
    const qsizetype record350 = writeFareFile(std::span(longNames).first(349)).size();
    const QByteArray cutAt350 = writeFareFile(longNames).left(record350 + 100);
    const Case table[] = {
        {"negative count", int16(-3) + good.mid(2), RouteOperation::kSectionTooLarge, u"前1"_qs},
        {"name length running past the end", int16(2) + int16(-1) + QByteArray(400, 'x'),
         u"運賃データが壊れています（1件目の停留所データが途中で終わっています）。"_qs, u"前1"_qs},
        {"count larger than the records", int16(9) + good.mid(2),
         u"運賃データが壊れています（4件目の停留所データが途中で終わっています）。"_qs, u"前1"_qs},
        {"bytes of some other file", QByteArray("PK\x03\x04 this is a zip archive", 26),
         u"運賃データが壊れています（1件目の停留所データが途中で終わっています）。"_qs, u"前1"_qs},
        {"bytes after the last record", good + QByteArray(1000, '\xEE'), std::nullopt, u"新1"_qs},
        {"a name CP932 does not define", badName, std::nullopt, u"\uFFFD\u0080"_qs},
        {"5 GB, larger than any fare file", good, RouteOperation::kTooLarge.arg(path2).arg(5'000'000'000),
         u"前1"_qs, 5'000'000'000},
        {"the largest a fare file can be, with zeros after the records", good, std::nullopt, u"新1"_qs,
         kLargestFareFile},
        {"400 records, the 350th cut short", cutAt350,
         u"運賃データが壊れています（350件目の停留所データが途中で終わっています）。"_qs, u"前1"_qs},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        set(u"1"_qs);
        ASSERT_TRUE(messenger.shown.empty());
        operation.step(Direction::Forward); // the previous route stands at its second stop
        ASSERT_TRUE(writeFile(path2, c.bytes));
        if (c.sparseSize > 0) {
            ASSERT_TRUE(QFile::resize(path2, c.sparseSize));
        }
        if (c.message)
            messenger.expect();
        set(u"2"_qs);
        if (!c.message) {
            EXPECT_TRUE(messenger.shown.empty());
            EXPECT_EQ(operation.state().StopCount, 3);
            EXPECT_EQ(ports.log.last(), u"SetChimei "_qs + c.firstName);
            continue;
        }
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].text, *c.message);
        EXPECT_EQ(messenger.shown[0].title, kApplicationTitle);
        EXPECT_TRUE(ports.calls(u"slot"_qs).isEmpty()); // the panel still shows the previous stop
        EXPECT_EQ(operation.table().row(1).Name, c.firstName);
        EXPECT_EQ(operation.state().StopIndex, 1);
        operation.step(Direction::Back);
        EXPECT_EQ(ports.log.last(), u"SetChimei 前1"_qs);
    }
}

namespace {

class SilentEngine : public audio::SpeechEngine {
public:
    explicit SilentEngine(QStringList &said) : m_said(said) {}
    bool speak(const QString &text) override { return m_said << text, true; }
    bool stop() override { return true; }
    State state() const override { return State::Ready; }
    void showAdjustDialog(QWidget *, const QString &) override {}

private:
    QStringList &m_said;
};

} // namespace

// Announcement file damage as the route setting meets it: never a message. A file that cannot be
// read leaves no tape (not half of one) and the frame off; a readable one replaces the tape.
TEST(BadInput, AnnouncementFile)
{
    QTemporaryDir dir;
    Options options;
    support::RecordingRoutePorts sound;
    platform::QtCompanionLibrary companion;
    QStringList said;
    audio::AnnouncementTape tape(options, sound, companion,
                                 [&said] { return std::make_unique<SilentEngine>(said); });
    tape.InitTape();
    const QString folder = dir.path() + u'/';
    const auto cp932 = [](const char16_t *text) { return text::encodeCp932(QString::fromUtf16(text)); };
    ASSERT_TRUE(writeFile(dir.filePath(u"1tp.csv"_qs), cp932(u"前の放送,0,0\r\n二行目,0,0\r\n")));

    struct Case {
        const char *what;
        QByteArray bytes;
        int lines;             // 0: refused
        QString firstLine;     // spoken on the first "送り"
        qint64 sparseSize = 0; // the file is made this large (a sparse file) after its bytes
    };
    const Case table[] = {
        {"empty file", QByteArray(), 0, {}},
        {"only blank lines", "\r\n \r\n", 0, {}},
        {"a line of two items", cp932(u"次は駅前です,1\r\n"), 0, {}},
        {"a flag that is not a number", cp932(u"次は駅前です,一,0\r\n"), 0, {}},
        {"a flag beyond 16 bits", cp932(u"次は駅前です,0,99999\r\n"), 0, {}},
        {"more items than lines hold", cp932(u"a,0,0,b,0,0\r\n"), 0, {}},
        {"a quote never closed", cp932(u"\"次は駅前です,1,0\r\n"), 0, {}},
        {"bytes CP932 does not define", QByteArray("\x85\x40\xFF,0,0\r\n"), 1, u"\uFFFD\uF8F3"_qs},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + u"次は駅前です,0,0\r\n"_qs.toUtf8(), 1,
         u"次は駅前です"_qs},
        {"UTF-8 without a byte-order mark is read as CP932", u"駅,0,0\r\n"_qs.toUtf8(), 1,
         text::decodeCp932(u"駅"_qs.toUtf8())},
        {"3 GB, larger than any tape", cp932(u"次は駅前です,0,0\r\n"), 0, {}, 3'000'000'000},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        tape.LoadTape(folder, u"1"_qs);
        ASSERT_EQ(tape.GetTapeCount(), 2);
        ASSERT_TRUE(tape.frameEnabled());
        ASSERT_TRUE(writeFile(dir.filePath(u"2tp.csv"_qs), c.bytes));
        if (c.sparseSize > 0) {
            ASSERT_TRUE(QFile::resize(dir.filePath(u"2tp.csv"_qs), c.sparseSize));
        }
        tape.LoadTape(folder, u"2"_qs);
        EXPECT_EQ(tape.GetTapeCount(), c.lines);
        EXPECT_EQ(tape.frameEnabled(), c.lines > 0);
        said.clear();
        tape.TapeNext();
        EXPECT_EQ(said, c.lines ? QStringList{c.firstLine} : QStringList{});
    }
    // A missing file keeps the previous tape, with the frame off until the display clear's release.
    tape.LoadTape(folder, u"1"_qs);
    tape.LoadTape(folder, u"3"_qs);
    EXPECT_EQ(tape.GetTapeCount(), 2);
    EXPECT_FALSE(tape.frameEnabled());
}

// Settings file damage beyond what the settings module's own tests cover.
TEST(BadInput, SettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"K27.in4"_qs);
    Options changed;
    changed.fareFolder = u"C:\\運賃"_qs;
    SettingsFile file;
    file.options = optionInfoOf(changed);
    const QByteArray good = writeSettingsFile(file).bytes;

    // A folder where the file should be: counted as no settings file, silently; the save at the end
    // of the run cannot replace it and says so.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"K27.in4"_qs));
    const SettingsLoad folder = loadSettingsFile(path);
    EXPECT_EQ(folder.status, SettingsLoad::Status::Missing);
    EXPECT_FALSE(folder.error);
    const std::optional<SettingsError> save = saveSettingsFile(path, file);
    ASSERT_TRUE(save);
    EXPECT_EQ(saveErrorText(*save), u"エラー Code:75\r\n内容:パス/ファイル アクセス エラーです。"_qs);
    EXPECT_TRUE(QFileInfo(path).isDir());
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"K27.in4"_qs));

    // A folder that does not exist (the program moved away from it): the save message.
    const std::optional<SettingsError> nowhere = saveSettingsFile(dir.filePath(u"gone/K27.in4"_qs), file);
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(saveErrorText(*nowhere), u"エラー Code:70\r\n内容:書き込みできません。"_qs);

    // Larger than any settings file can be (3 GB): refused unread, with the load message.
    ASSERT_TRUE(writeFile(path, good));
    ASSERT_TRUE(QFile::resize(path, 3'000'000'000));
    const SettingsLoad huge = loadSettingsFile(path);
    EXPECT_EQ(huge.status, SettingsLoad::Status::Failed);
    ASSERT_TRUE(huge.error);
    EXPECT_EQ(
        loadErrorText(*huge.error),
        u"エラー Code:7\r\n内容:ファイルが大きすぎます。設定ファイルではありません。\r\nモジュール:mdlIniIo.LoadIni()"_qs);
    EXPECT_TRUE(huge.tooLarge);
    EXPECT_TRUE(huge.bytes.isEmpty());
    // The largest a settings file can be still loads (the bytes after its records are ignored).
    ASSERT_TRUE(QFile::resize(path, largestSettingsFileSize()));
    EXPECT_EQ(loadSettingsFile(path).status, SettingsLoad::Status::Read);

    // Bytes after the last digit format are ignored.
    ASSERT_TRUE(writeFile(path, good + "tail"));
    const SettingsLoad tail = loadSettingsFile(path);
    EXPECT_EQ(tail.status, SettingsLoad::Status::Read);
    EXPECT_EQ(tail.file, file);

    // A text of bytes CP932 does not define is read, shown with replacement characters and written
    // back as "?" at the next save; the other fields keep their values.
    QByteArray badText = good;
    badText.replace(2, 2, QByteArray("\x85\x40", 2)); // the first two bytes of "C:\運賃"
    ASSERT_TRUE(writeFile(path, badText));
    const SettingsLoad read = loadSettingsFile(path);
    ASSERT_EQ(read.status, SettingsLoad::Status::Read);
    EXPECT_EQ(read.file.options.text(u"Text2(0)"), u"\uFFFD\\運賃"_qs);
    Options applied;
    EXPECT_FALSE(applyOptionRecord(OptionRecord::Folder, read.file.options, applied));
    const QByteArray rewritten = writeSettingsFile(read.file).bytes;
    // The undefined pair is one "?", so the text is a byte shorter.
    EXPECT_EQ(rewritten, int16(std::int16_t(good[0] - 1)) + "?" + good.mid(4));
}
