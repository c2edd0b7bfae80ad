/*
 * Runs the ticket tool inside the test process by calling runTicketTool with an argument list and
 * two in-memory devices, then judges the exit code, the messages and the picture. The fixture
 * gives each test its own temporary folder, so plug-ins written by write() and PNGs made by
 * render() do not carry over from one test to the next. The check tests compare messages with
 * expected text and with the guide in docs. The render tests read the PNG back and decode its bar
 * codes, so the picture itself is tested as well as the report about it.
 */
#include "k27-ticket/TicketTool.h"

#include "support/BarcodeReading.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

using namespace ticket_tool;
using namespace Qt::StringLiterals;

namespace {

// K27_SOURCE_DIR is a string literal joined on at compile time, which makes the path independent
// of the directory the tests are started from.
QString sample(const QString &name)
{
    return QStringLiteral(K27_SOURCE_DIR "/data/plugins/") + name;
}
// The expected messages quote lines and columns of these files, so an edit that shifts a line
// there must be matched in the tests here.
QString broken(const QString &name)
{
    return QStringLiteral(K27_SOURCE_DIR "/tests/tools/plugins/") + name;
}

// One code of each symbology the format offers, each carrying several of the ticket's values.
const QByteArray kEverySymbology = R"({
  "format": "K27-ticket-plugin", "version": 1,
  "info": {"PrevWidth": 400, "PrevHeight": 140, "CanDate": 1, "CanTime": 1, "CanRouteNo": 1,
           "CanStopName": 1, "CanBarcode": 1, "BarcodeCount": 4, "MaxRouteNo": 999,
           "BarcodeRouteMode": 0, "StopRangeFrom": 1, "StopRangeTo": 300, "CorpSwitch": 1},
  "comment": "", "companies": ["朝凪市営バス", "朝凪交通"],
  "ticket": {"items": [
    {"type": "barcode", "x": 10, "y": 10, "width": 220, "height": 30, "symbology": "ITF",
     "data": "{routecode}{stopno:4}"},
    {"type": "barcode", "x": 10, "y": 55, "width": 220, "height": 30, "symbology": "Codabar",
     "data": "{ticket:3}{month:2}{day:2}"},
    {"type": "barcode", "x": 10, "y": 100, "width": 220, "height": 30, "symbology": "Code128",
     "data": "R{route}-{stopno}-{ticket}"},
    {"type": "barcode", "x": 260, "y": 5, "width": 130, "height": 130, "symbology": "QRCode",
     "data": "{company} {stop} {date} {time}"}
  ]}
})";

// googletest builds a new fixture object for each test, so every test starts with an empty m_dir
// that goes away with the object.
class TicketToolTest : public ::testing::Test {
protected:
    struct Run {
        int code;
        QString out, err;
    };

    void SetUp() override
    {
        // Comes before any run of the tool, because Qt's text drawing needs an application object.
        support::qtApplication();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that does not exist.
        ASSERT_TRUE(m_dir.isValid());
    }

    Run run(const QStringList &args)
    {
        QBuffer out, err;
        // Both buffers must be open before the call, as a closed QIODevice refuses writes.
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = runTicketTool(args, out, err);
        return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as it goes out of scope on return, which flushes it, so a run() that
        // follows reads all the bytes.
        return file.fileName();
    }

    // The ticket of route 12 at かしの木公園 (stop 9, ticket 5), rendered to a PNG and read back.
    QImage render(const QString &plugin, const QString &scale, Run *result = nullptr)
    {
        const QString png = path(u"ticket.png"_s);
        // The same file name serves every call in a test. Without the removal, a render that wrote
        // nothing would hand back the previous call's picture instead of a null image.
        QFile::remove(png);
        const Run r = run({u"render"_s, plugin,        u"--route"_s, u"12"_s,           u"--stop"_s,
                           u"9"_s,      u"--ticket"_s, u"5"_s,       u"--date"_s,       u"2026-12-20"_s,
                           u"--time"_s, u"08:15:00"_s, u"--name"_s,  u"かしの木公園"_s, u"--company"_s,
                           u"1"_s,      u"--scale"_s,  scale,        u"-o"_s,           png});
        // Filled in before the exit code is checked, so the caller has the messages even when the
        // render failed.
        if (result)
            *result = r;
        // EXPECT and not ASSERT, since the fatal form can only be used in a function that returns
        // void.
        EXPECT_EQ(r.code, kExitOk) << r.err.toStdString();
        return QImage(png);
    }

    QTemporaryDir m_dir;
};

// The three broken files the guide shows: every problem of each, with where it is.
TEST_F(TicketToolTest, CheckListsEveryProblemOfABrokenFile)
{
    struct Case {
        QString file;
        QStringList problems;
    };
    // The problems stand in the order in which the tool prints them, because the comparison below
    // covers the whole error output.
    const Case cases[] = {
        {u"missing-comma.4SP"_s, {u"line 6, column 19: not JSON: unterminated object"_s}},
        {u"narrow-barcodes.4SP"_s,
         {u"line 32, column 7: item 11: the ITF bar code needs 81 × 1 pixels for its widest value \"99999999\", but its box is 70 × 14"_s,
          u"line 36, column 7: item 13: the Codabar bar code needs 91 × 1 pixels for its widest value \"9999999\", but its box is 80 × 11"_s}},
        {u"typos.4SP"_s,
         {u"line 17, column 7: item 2: \"lineWidth\" 14 is more than half the box's side (24)"_s,
          u"line 18, column 7: item 3: \"color\" must be a colour \"#RRGGBB\""_s,
          u"line 18, column 7: item 3: unknown key \"exec\""_s,
          u"line 30, column 7: item 10: the text prints {time}, but \"CanTime\" is not 1: the plug-in's "
          u"information says it "
          u"does not "
          u"print it"_s}},
        // JSON readers keep the last of a repeated key without a word.
        {u"repeated-keys.4SP"_s,
         {u"line 9, column 22: the key \"CanTime\" is given twice"_s,
          u"line 20, column 84: the key \"x1\" is given twice"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString file = broken(c.file);
        const Run r = run({u"check"_s, file});
        EXPECT_EQ(r.code, kExitBadData);
        QString expected;
        for (const QString &problem : c.problems)
            expected += u"k27-ticket: "_s + file + u": "_s + problem + u'\n';
        // Compared as a whole, so a missing, additional or reordered message fails the test, not
        // just a changed one.
        EXPECT_EQ(r.err.toStdString(), expected.toStdString());
        // The summary on standard output must agree in number with the list: one entry gives "1
        // problem", two give "2 problems".
        EXPECT_TRUE(
            r.out.endsWith(u"not a ticket plug-in K27 accepts: %1 problem%2\n"_s.arg(c.problems.size())
                               .arg(c.problems.size() == 1 ? u""_s : u"s"_s)))
            << r.out.toStdString();
    }
}

TEST_F(TicketToolTest, CheckShowsWhatK27ShowsOfAGoodPlugin)
{
    for (const QString &name : {u"plain-ticket.4SP"_s, u"barcode-ticket.4SP"_s}) {
        SCOPED_TRACE(name.toStdString());
        const Run r = run({u"check"_s, sample(name)});
        EXPECT_EQ(r.code, kExitOk) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
        EXPECT_TRUE(r.out.contains(u"  日付の印字 ---> 可能\n"_s)) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(u"no problems found\n"_s));
        EXPECT_FALSE(r.out.contains(u"note:"_s)) << "the samples fit the control panel";
    }
    // At 400 × 140 this ticket is larger than the 233 × 118 pixels named in the note, both ways.
    // The note does not count as a problem, so the exit code stays kExitOk.
    const Run big = run({u"check"_s, write(u"big.4SP"_s, kEverySymbology)});
    EXPECT_EQ(big.code, kExitOk) << big.err.toStdString();
    EXPECT_TRUE(big.out.contains(u"note: the control panel shows 233 × 118 pixels of a ticket"_s));
}

// The guide's worked example says what the tool says: its first try, its messages and the fixed file.
TEST_F(TicketToolTest, TheGuidesWorkedExampleHolds)
{
    QFile guide(QStringLiteral(K27_SOURCE_DIR "/docs/ticket-plugins.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    const qsizetype example = text.indexOf(u"## Worked example"_s);
    ASSERT_GE(example, 0);
    // The 8 steps over the opening fence: three backticks, the four letters of json and the
    // newline.
    const qsizetype start = text.indexOf(u"```json\n"_s, example) + 8;
    const QString firstTry = text.mid(start, text.indexOf(u"```"_s, start) - start);

    write(u"my-ticket.4SP"_s, firstTry.toUtf8());
    // Run where the file is, as the guide does, so the messages name it the same way.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const Run r = run({u"check"_s, u"my-ticket.4SP"_s});
    // The working directory belongs to the whole process, so it is put back before any expectation
    // is evaluated and later tests are not affected.
    QDir::setCurrent(before);
    EXPECT_EQ(r.code, kExitBadData);
    // Each line is looked up with its newline, so the guide's line must end where the tool's does;
    // a message that was cut short or extended does not match.
    for (const QString &line : QString(r.err + r.out).split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains(line + u'\n')) << line.toStdString();

    const QString fixed = QStringLiteral(K27_SOURCE_DIR "/docs/examples/my-ticket.4SP");
    EXPECT_EQ(run({u"check"_s, fixed}).code, kExitOk);
    Run rendered;
    render(fixed, u"1"_s, &rendered);
    // The first line of the output is left out; the rest must appear in the guide as one unbroken
    // block, for the ticket values that render() passes.
    EXPECT_TRUE(text.contains(rendered.out.section(u'\n', 1))) << rendered.out.toStdString();
}

TEST_F(TicketToolTest, WrongArgumentsAndUnreadableFilesAreTrouble)
{
    const QString good = sample(u"plain-ticket.4SP"_s);
    // These cover a missing or unknown command, a missing file, a folder in place of a file, a
    // missing option, and values that cannot be used, such as 30 February or hour 25. Many name
    // t.png as output so that the check after the loop can show that none of them created it.
    const QStringList wrong[] = {
        {},
        {u"fix"_s, good},
        {u"check"_s},
        {u"check"_s, path(u"none.4SP"_s)},
        {u"check"_s, m_dir.path()},
        {u"render"_s, good},
        {u"render"_s, u"-o"_s, path(u"t.png"_s)},
        {u"render"_s, good, u"-o"_s, path(u"t.png"_s), u"--stop"_s, u"40000"_s},
        {u"render"_s, good, u"-o"_s, path(u"t.png"_s), u"--date"_s, u"2026-02-30"_s},
        {u"render"_s, good, u"-o"_s, path(u"t.png"_s), u"--time"_s, u"25:00:00"_s},
        {u"render"_s, good, u"-o"_s, path(u"t.png"_s), u"--scale"_s, u"0"_s},
        {u"render"_s, good, u"-o"_s, path(u"t.png"_s), u"--colour"_s, u"red"_s},
        {u"render"_s, good, u"-o"_s, path(u"no-such-folder/t.png"_s)},
    };
    for (const QStringList &args : wrong) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Run r = run(args);
        EXPECT_EQ(r.code, kExitTrouble);
        EXPECT_TRUE(r.err.startsWith(u"k27-ticket: "_s)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(u"t.png"_s)));
    const Run help = run({u"--help"_s});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_TRUE(help.out.contains(u"Exit status:"_s));
    // A plug-in that can be read but has problems gives kExitBadData, not kExitTrouble, and render
    // writes no picture for it either.
    EXPECT_EQ(run({u"render"_s, broken(u"typos.4SP"_s), u"-o"_s, path(u"t.png"_s)}).code, kExitBadData);
    EXPECT_FALSE(QFile::exists(path(u"t.png"_s)));
}

// The rendered picture holds every code with this ticket's values, at 1× and on a 2× screen.
TEST_F(TicketToolTest, RenderedBarcodesDecodeForEverySymbology)
{
    const QString plugin = write(u"every.4SP"_s, kEverySymbology);
    for (const QString &scale : {u"1"_s, u"2"_s, u"1.25"_s, u"1.5"_s}) {
        SCOPED_TRACE(scale.toStdString());
        Run r;
        const QImage ticket = render(plugin, scale, &r);
        // The picture grows with the scale: 1.25 gives 500 × 175 and 1.5 gives 600 × 210.
        EXPECT_EQ(ticket.size(), (QSizeF(400, 140) * scale.toDouble()).toSize());
        QStringList found;
        for (const support::DecodedBarcode &d : support::decodeBarcodes(ticket))
            found << d.format + u' ' + d.text;
        // Sorted so that the order in which the decoder finds the codes does not matter; the
        // expected list is already in sorted order.
        found.sort();
        // Stop 9 in {stopno:4} becomes 0009, after 0120 for route 12. Ticket 5 in {ticket:3}
        // becomes 005, followed by 12 and 20 for month and day; the A at either end is Codabar's
        // start and stop character. Company 1 is the second name, as the list counts from 0.
        const QStringList expected{u"Codabar A0051220A"_s, u"Code128 R12-9-5"_s, u"ITF 01200009"_s,
                                   u"QRCode 朝凪交通 かしの木公園 12-20-2026 08:15:00"_s};
        EXPECT_EQ(found.join(u" | "_s).toStdString(), expected.join(u" | "_s).toStdString());
        EXPECT_TRUE(r.out.contains(u"item 3: Code128 \"R12-9-5\"\n"_s)) << r.out.toStdString();
    }
}

TEST_F(TicketToolTest, RenderSaysWhichCodeIsLeftOutAndWhy)
{
    const QString png = path(u"t.png"_s);
    const Run r = run({u"render"_s, sample(u"barcode-ticket.4SP"_s), u"--route"_s, u"1000"_s, u"--stop"_s,
                       u"9"_s, u"--ticket"_s, u"5"_s, u"--date"_s, u"2026/12/20"_s, u"-o"_s, png});
    // A code that is left out is only a warning: the ticket is still rendered and the run
    // succeeds.
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_TRUE(
        r.err.contains(u"warning: item 11: ITF left out of this ticket: route 1000 is outside 1 … 999"_s))
        << r.err.toStdString();
    // The tool reports the data without the start and stop characters, while the decoder below
    // returns them too.
    EXPECT_TRUE(r.out.contains(u"item 13: Codabar \"0051220\""_s)) << r.out.toStdString();
    std::vector<QString> decoded;
    for (const support::DecodedBarcode &d : support::decodeBarcodes(QImage(png)))
        decoded.push_back(d.text);
    // Exactly one code may be found, which shows that the ITF code is really absent from the
    // picture and not merely reported so.
    EXPECT_EQ(decoded, std::vector<QString>{u"A0051220A"_s});
}

// A picture that does not fit the disk is reported and leaves no partial file behind: a real full
// file system, a tmpfs of 64 KiB, when the test may mount one.
TEST_F(TicketToolTest, RenderOntoAFullDiskFailsAndLeavesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Must outlive the unmount guard below, which keeps a pointer to this string and reads it when
    // the test ends.
    const QString mountPoint = path(u"small"_s);
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Unmounted however the test ends, so that the temporary folder can go.
    const std::unique_ptr<const QString, void (*)(const QString *)> unmount(
        &mountPoint, [](const QString *at) { ::umount(QFile::encodeName(*at).constData()); });
    // Filled to the last byte, as a disk is when a picture is written at the wrong moment.
    QFile filler(mountPoint + u"/filler"_s);
    // Unbuffered, so that each write reports at once whether the file system took the bytes.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Whole blocks use up most of the space quickly, then single bytes take what is left; each
    // round ends at the first write that is short or fails.
    for (const qsizetype size : {4096, 1}) {
        const QByteArray block(size, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    // An open file would keep the tmpfs busy and make the unmount fail.
    filler.close();
    const QString png = mountPoint + u"/ticket.png"_s;
    const QString plugin = write(u"every.4SP"_s, kEverySymbology);
    const Run r = run({u"render"_s, plugin, u"--route"_s, u"12"_s, u"-o"_s, png});
    EXPECT_EQ(r.code, kExitTrouble);
    EXPECT_TRUE(r.err.startsWith(u"k27-ticket: cannot write "_s + png)) << r.err.toStdString();
    // A truncated ticket.png would show up in this listing next to the filler.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{u"filler"_s});
    // With room again the same file system takes the picture.
    ASSERT_TRUE(filler.remove());
    // Same arguments as before, so the earlier failure came from the lack of space and not from
    // the path or the plug-in. No scale is given, and the picture has the plug-in's own size.
    EXPECT_EQ(run({u"render"_s, plugin, u"--route"_s, u"12"_s, u"-o"_s, png}).code, kExitOk);
    EXPECT_EQ(QImage(png).size(), QSize(400, 140));
}

} // namespace
