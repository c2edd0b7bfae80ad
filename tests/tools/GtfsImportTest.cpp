/*
 * Runs the fare tool in-process on small GTFS feeds and checks its exit code, messages, fare file
 * and tape file. Most tests take the files of gtfsJpFeed(), change some of them in memory and pass
 * them to the fixture's import(), which writes them to a new folder and calls runTool(). The
 * output is then read back with table(), names() and the core tape reader, so what is compared is
 * what was really written. CSV reading and price conversion are also tested directly. The
 * fixture's temporary folder and counters keep the runs within a test apart.
 */
#include "GtfsFeedMaker.h"

#include "k27-fare/FareTool.h"
#include "k27-fare/GtfsCsv.h"
#include "k27-fare/GtfsFares.h"
#include "k27-fare/GtfsFeed.h"
#include "k27-fare/GtfsTool.h"

#include "core/route/FareFile.h"
#include "core/tape/TapeFile.h"
#include "core/text/Cp932.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/mount.h>
#include <unistd.h>

using namespace fare_tool;
using namespace gtfs_test;
using namespace Qt::StringLiterals;

namespace {

// The code tells two kinds of failure apart in these tests: kExitBadData when the content of the
// feed or a choice in it is refused, kExitTrouble for wrong arguments, an unreadable feed path,
// files already there or a full disk.
struct ToolRun {
    int code;
    QString out;
    QString err;
};

// Sends the arguments to the GTFS commands or to the general tool, as the first one decides, with
// both output streams caught in memory. The limits reach the GTFS commands alone.
ToolRun runTool(const QStringList &args, const gtfs::FeedLimits &limits = {})
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // value(0) gives an empty string for an empty list, where at(0) would be out of bounds.
    const int code = gtfs::isGtfsCommand(args.value(0)) ? gtfs::runGtfsCommand(args, out, err, limits)
                                                        : runFareTool(args, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// A file that cannot be opened reads as empty, so an output that was never written shows up as a
// failed comparison and not as a crash.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Slot values 1 … `slots` of each record, with the ticket number first.
std::vector<std::vector<int>> table(const QByteArray &hy3, int slots)
{
    // A stop count that cannot be read becomes 0, which gives an empty table; the comparison in
    // the test then fails and shows it.
    const std::optional<std::int16_t> n = core::readStopCount(hy3);
    const core::FareRecords read = core::readStopRecords(hy3, n.value_or(0));
    std::vector<std::vector<int>> rows;
    for (const core::StopRecord &r : read.records) {
        std::vector<int> row;
        // Runs to `slots` inclusive, because Column[0] holds the ticket number and the fares start
        // at Column[1]. With 5 slots a row has six values: {3, 180, 170, 0, 0, 0} is ticket number
        // 3, then 180 for ticket 1 and 170 for ticket 2.
        for (int i = 0; i <= slots; ++i)
            row.push_back(r.Column[size_t(i)]);
        rows.push_back(row);
    }
    return rows;
}

// Takes the names from the finished fare file and not from the feed, so replaced characters and
// joined lines are seen as they were stored.
QStringList names(const QByteArray &hy3)
{
    const core::FareRecords read = core::readStopRecords(hy3, core::readStopCount(hy3).value_or(0));
    QStringList list;
    for (const core::StopRecord &r : read.records)
        list << r.Name;
    return list;
}

class GtfsImportTest : public ::testing::Test {
protected:
    QString feed(const Files &files)
    {
        // The counter goes up before use, so the first feed of a test is feed1. A new folder for
        // each call keeps files of an earlier feed, such as a fare_rules.txt since erased, out of
        // the next one.
        const QString dir = m_dir.filePath(u"feed%1"_s.arg(++m_feeds));
        EXPECT_TRUE(writeFolder(dir, files));
        return dir;
    }

    // Imports into a fresh folder; the folder is returned in `out`.
    ToolRun import(const Files &files, const QStringList &extra, QString *outDir = nullptr,
                   const gtfs::FeedLimits &limits = {})
    {
        // The folder is named but not created here. Tests of refused imports depend on this:
        // QDir(out).exists() being false afterwards shows that the tool did not even make the
        // folder.
        const QString out = m_dir.filePath(u"out%1"_s.arg(++m_outs));
        if (outDir)
            *outDir = out;
        // `extra` comes last and has to supply --route, which is not among the fixed arguments;
        // the number is fixed, so results are read from 12.hy3 and 12tp.csv.
        return runTool(QStringList{u"from-gtfs"_s, feed(files), u"--number"_s, u"12"_s, u"--out"_s, out} +
                           extra,
                       limits);
    }

    // GoogleTest builds a new fixture for each test, so the folder and both counters start afresh
    // and tests cannot see each other's files. The destructor removes the folder with its
    // contents.
    QTemporaryDir m_dir;
    int m_feeds = 0;
    int m_outs = 0;
};

} // namespace

TEST(GtfsCsv, ReadsRfc4180AndRefusesBrokenLines)
{
    // Puts the special cases in one text: a byte-order mark that must not become part of the name
    // "a", a comma and doubled quotes inside quotes, a line break inside quotes, a blank line, and
    // empty fields at the end of a record.
    const QByteArray good = "\xEF\xBB\xBF"
                            "a,b,c\r\n"
                            "1,\"x, \"\"y\"\"\",\"two\r\nlines\"\r\n"
                            "\r\n"
                            "2,,\n";
    gtfs::CsvReader reader(u"t.txt"_s, good);
    ASSERT_TRUE(reader.readHeader());
    EXPECT_EQ(reader.header(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QStringList fields;
    ASSERT_TRUE(reader.next(fields));
    EXPECT_EQ(fields, (QStringList{u"1"_s, u"x, \"y\""_s, u"two\r\nlines"_s}));
    ASSERT_TRUE(reader.next(fields)) << reader.error().toStdString();
    EXPECT_EQ(reader.line(), 5);
    EXPECT_EQ(fields, (QStringList{u"2"_s, QString(), QString()}));
    // next() returns false both at the end and on an error; the empty error() is what marks a
    // normal end.
    EXPECT_FALSE(reader.next(fields));
    EXPECT_TRUE(reader.error().isEmpty());

    const struct {
        QByteArray bytes;
        QString error;
    } broken[] = {
        {"a,b\n1,\"open\n2,3\n", u"t.txt:2: a quoted field is not closed"_s},
        {"a,b\n1,2\n1,\"x\"y\n", u"t.txt:3: text after the closing quote of a field"_s},
        {"a,b\n1,2,3\n", u"t.txt:2: 3 fields where the header names 2"_s},
        {"a,b\n1,x\"y\n", u"t.txt:2: a quote inside a field that is not quoted"_s},
        {"a,b\n1,\x82\xa0\n",
         u"t.txt:2: the text is not UTF-8 (GTFS files must be UTF-8; convert a file saved as Shift_JIS first)"_s},
        {"a,a\n", u"t.txt:1: the header names the field a twice"_s},
        // Found in one pass: a header of 100 000 fields is read at once, not in minutes.
        {[] {
             // f0 to f99999 are all different and the repeated f7 comes last, so the check has to
             // remember the whole header. Comparing each name with those before it would take
             // about 5 000 000 000 comparisons.
             QByteArray header;
             for (int i = 0; i < 100000; ++i)
                 header.append('f').append(QByteArray::number(i)).append(',');
             return header.append("f7\n");
         }(),
         u"t.txt:1: the header names the field f7 twice"_s},
    };
    for (const auto &c : broken) {
        gtfs::CsvReader r(u"t.txt"_s, c.bytes);
        bool ok = r.readHeader();
        while (ok && r.next(fields)) {
        }
        // The bytes are cut to 80 for the failure message, as the generated header is several
        // hundred kilobytes long.
        EXPECT_EQ(r.error(), c.error) << c.bytes.left(80).toStdString();
    }
}

// Read from a feed, a file comes in pieces: records cut anywhere by a piece (inside quotes, between
// CR and LF, inside a UTF-8 character, a record longer than a piece) read exactly as from the whole
// bytes, in files with quotes and in files without any.
TEST(GtfsCsv, AFileReadInPiecesReadsAsTheWholeBytes)
{
    QTemporaryDir dir;
    QString error;
    // The folder is still empty when the feed is opened. The test relies on forEachRecord()
    // finding the files written to it later, and on it reading t.txt anew after the second
    // compare() has replaced it.
    const auto feed = gtfs::Feed::open(dir.path(), {}, error);
    ASSERT_TRUE(feed);
    // Writes about 5 MiB of records, reads them once from memory and once through the feed, and
    // expects the same fields and line numbers. `quotes` chooses whether the text has any quote at
    // all, so that a reader with a separate path for plain files is tested on both.
    const auto compare = [&](bool quotes) {
        QByteArray bytes = "\xEF\xBB\xBF"
                           "id,text,n\r\n";
        // Four kinds of record take turns, with different line endings and lengths. The long ones
        // have 70000 + i characters, so each is a little longer than the last and the ends of
        // pieces fall at changing places within the records.
        for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) {
            const QByteArray k = QByteArray::number(i);
            switch (i % 4) {
            case 0:
                bytes.append(k + (quotes ? ",\"quoted, with \"\"\r\nlines\"," : ",plain,") + k + "\r\n");
                break;
            case 1:
                bytes.append(k + ",朝凪駅前," + k + "\r");
                break; // a lone CR ends a record too
            case 2:    // one record longer than a piece
                // Record 2 alone has 1.5 MiB of text. The others of this kind stay near 70 000
                // characters, which leaves room for more than 200 records in the file.
                bytes.append(k + "," + QByteArray(i == 2 ? 1536 * 1024 : 70000 + i, 'x') + "," + k + "\n");
                break;
            default:
                bytes.append("\r\n" + k + ",,\n");
                break; // a blank line first
            }
        }
        QFile file(dir.filePath(u"t.txt"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before it is read, since QFile may still hold the last bytes in its buffer; the
        // feed opens the file by itself.
        file.close();

        // The line is kept beside the fields, so a line break counted twice or lost where two
        // pieces meet fails the test even when the fields are right.
        std::vector<std::pair<QStringList, int>> whole;
        gtfs::CsvReader reader(u"t.txt"_s, bytes);
        EXPECT_TRUE(reader.readHeader());
        QStringList fields;
        while (reader.next(fields))
            whole.emplace_back(fields, reader.line());
        EXPECT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();

        std::vector<std::pair<QStringList, int>> streamed;
        // The fields are asked for in the order of the header, so the callback gets them in the
        // same order as reader.next() and the two lists can be compared directly.
        EXPECT_TRUE(gtfs::forEachRecord(
            *feed, u"t.txt"_s, true, {}, {u"id"_s, u"text"_s, u"n"_s},
            [&](const QStringList &v, int line) {
                streamed.emplace_back(v, line);
                // An empty string from the callback reports no problem and lets the reading go on.
                return QString();
            },
            error))
            << error.toStdString();
        // Guards against a comparison of two short or empty lists, which would be equal and prove
        // little.
        EXPECT_GT(whole.size(), 200u);
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would try to print the records on
        // failure, and one of them alone is 1.5 MiB long.
        EXPECT_TRUE(streamed == whole) << "quotes: " << quotes;
    };
    compare(true);
    compare(false);

    // A quote left open near the start of a large file is refused once the record passes 64 MiB.
    QFile open(dir.filePath(u"open.txt"_s));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("a,b\n1,\"never closed\n");
    for (int i = 0; i < 66; ++i)
        open.write(QByteArray(1024 * 1024, 'x'));
    open.close();
    error.clear();
    EXPECT_FALSE(gtfs::forEachRecord(
        *feed, u"open.txt"_s, true, {}, {u"a"_s}, [](const QStringList &, int) { return QString(); }, error));
    EXPECT_EQ(error, u"open.txt:2: a record longer than 67108864 bytes (is a quote left open?)"_s);
}

TEST(GtfsFares, MinorUnitsFollowTheCurrencysOwnDigits)
{
    EXPECT_EQ(gtfs::currencyDigits(u"JPY"_s), 0);
    EXPECT_EQ(gtfs::currencyDigits(u"USD"_s), 2);
    EXPECT_EQ(gtfs::currencyDigits(u"TND"_s), 3);
    EXPECT_EQ(gtfs::currencyDigits(u"XYZ"_s), std::nullopt);
    // Currency codes are matched by case: "jpy" is unknown although "JPY" is known.
    EXPECT_EQ(gtfs::currencyDigits(u"jpy"_s), std::nullopt);
    // The result is the price times ten to the power of `digits`, as a whole number: 3.75 with 2
    // digits is 375 and 0.5 with 3 digits is 500. Further zeros are accepted, so 3.750 is still
    // 375, but 3.755 is refused and not rounded. A sign, an exponent, an empty text and a lone
    // point are refused too.
    const struct {
        QString price;
        int digits;
        std::optional<qint64> units;
    } cases[] = {
        {u"210"_s, 0, 210},         {u"210.0"_s, 0, 210},
        {u"3.75"_s, 2, 375},        {u"3.750"_s, 2, 375},
        {u"2.5"_s, 2, 250},         {u"0.5"_s, 3, 500},
        {u"007"_s, 0, 7},           {u"3.755"_s, 2, std::nullopt},
        {u"-1"_s, 0, std::nullopt}, {u"1e3"_s, 0, std::nullopt},
        {u""_s, 0, std::nullopt},   {u"."_s, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        QString problem;
        EXPECT_EQ(gtfs::minorUnits(c.price, c.digits, problem), c.units) << c.price.toStdString();
        // A refused price must come with a text that says why, and an accepted one must leave the
        // text empty.
        EXPECT_EQ(problem.isEmpty(), c.units.has_value());
    }
}

// A GTFS-JP zone-fare feed: the fare table by stop pairs with the lowest of two fares, readings for the
// tape, and the default trip (the most stops, the first by trip_id among equals).
TEST_F(GtfsImportTest, GtfsJpZoneFaresWithReadings)
{
    QString out;
    const ToolRun run = import(gtfsJpFeed(), {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"4 stops of trip T1, fares from fares v1"_s)) << run.out.toStdString();

    const QByteArray hy3 = readAll(out + u"/12.hy3"_s);
    EXPECT_EQ(names(hy3), (QStringList{u"朝凪駅前"_s, u"本町,一丁目"_s, u"市役所前"_s, u"港 公園"_s}));
    // Row n is the display at stop n, and slot k is what a rider who boarded with ticket k pays
    // there. At stop 4 that is 200 from S1 (F200, as F999 is higher), 180 from S2 and 170 from S3.
    // A stop's own slot stays 0, because no rule in this feed covers a ride within one stop.
    const std::vector<std::vector<int>> expected = {
        {1, 0, 0, 0, 0, 0},
        {2, 170, 0, 0, 0, 0},
        {3, 180, 170, 0, 0, 0},
        {4, 200, 180, 170, 0, 0},
    };
    EXPECT_EQ(table(hy3, 5), expected);

    const QByteArray tape = readAll(out + u"/12tp.csv"_s);
    // The tape has one announcement before departure and one for each later stop, the last with
    // the words for a terminus. Readings are found by the exact Japanese text: the headsign 港公園
    // has one, but the name of S4 contains a line break, does not match that key and is spoken as
    // written, with a space for the break.
    const QString expectedTape =
        u"\"あさなぎバスをご利用いただきまして、ありがとうございます。このバスは、12系統、みなとこうえんゆき"
        u"です。"
        u"ご乗車の方は、整理券をお取りください。\",0,1\r\n"
        u"\"次は、ほんまちいっちょうめです。お降りの方は、お近くのボタンでお知らせください。\",1,1\r\n"
        u"\"次は、しやくしょまえです。お降りの方は、お近くのボタンでお知らせください。\",1,1\r\n"
        u"\"次は、終点、港 公園です。お忘れ物のないよう、ご注意ください。\",1,1\r\n"_s;
    EXPECT_EQ(tape, core::text::encodeCp932(expectedTape));
    // K27's own reader takes it back line for line.
    const core::TapeRead read = core::readTapeFile(tape);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.entries.size(), 4u);
    EXPECT_EQ(read.entries[1].Text,
              u"次は、ほんまちいっちょうめです。お降りの方は、お近くのボタンでお知らせください。"_s);
    // The first entry is spoken at the stop where the trip begins and has step flag 0; the entries
    // for the following stops have 1.
    EXPECT_EQ(read.entries[0].StepFlag, 0);
    EXPECT_EQ(read.entries[3].StepFlag, 1);

    // The same feed zipped gives the same files; --trip picks another pattern.
    const QString zip = m_dir.filePath(u"feed.zip"_s);
    ASSERT_TRUE(writeZip(zip, gtfsJpFeed()));
    const QString zipOut = m_dir.filePath(u"zipout"_s);
    // The number 00012 names the same files as 12, so leading zeros do not reach the file names.
    const ToolRun zipped =
        runTool({u"from-gtfs"_s, zip, u"--route"_s, u"R1"_s, u"--number"_s, u"00012"_s, u"--out"_s, zipOut});
    ASSERT_EQ(zipped.code, kExitOk) << zipped.err.toStdString();
    EXPECT_EQ(readAll(zipOut + u"/12.hy3"_s), hy3);
    EXPECT_EQ(readAll(zipOut + u"/12tp.csv"_s), tape);

    // Files in a folder inside the zip are not the feed's, but the message says where they are.
    Files nested;
    // Puts the same files under gtfs/ and writes them over the first zip, so the folder is the one
    // difference from the feed that was just accepted.
    for (const auto &[name, bytes] : gtfsJpFeed())
        nested[u"gtfs/"_s + name] = bytes;
    ASSERT_TRUE(writeZip(zip, nested));
    // Number 13 is new in this folder, so the files of route 12 written before cannot be in the
    // way.
    const ToolRun inFolder =
        runTool({u"from-gtfs"_s, zip, u"--route"_s, u"R1"_s, u"--number"_s, u"13"_s, u"--out"_s, zipOut});
    EXPECT_EQ(inFolder.code, kExitBadData);
    EXPECT_TRUE(
        inFolder.err.contains(u"the feed has no routes.txt, which every feed must have (the zip file has "
                              u"gtfs/routes.txt, but a feed's files must be at its top level)"_s))
        << inFolder.err.toStdString();

    // T0 ends at the third stop, so the table has three rows; the fares are those of the longer
    // trip up to there.
    const ToolRun shorter = import(gtfsJpFeed(), {u"--route"_s, u"R1"_s, u"--trip"_s, u"T0"_s}, &out);
    ASSERT_EQ(shorter.code, kExitOk) << shorter.err.toStdString();
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 3),
              (std::vector<std::vector<int>>{{1, 0, 0, 0}, {2, 170, 0, 0}, {3, 180, 170, 0}}));
}

TEST_F(GtfsImportTest, ListsRoutesAndTrips)
{
    const QString dir = feed(gtfsJpFeed());
    const ToolRun routes = runTool({u"gtfs-list"_s, dir});
    ASSERT_EQ(routes.code, kExitOk) << routes.err.toStdString();
    // A route without a short name is listed with "-", which keeps the number of tab-separated
    // columns the same.
    EXPECT_EQ(routes.out, u"route_id\tshort name\tlong name\ttrips\n"
                          u"R1\t12\t朝凪駅前～港公園\t3\n"
                          u"R2\t-\t港公園～朝凪駅前 直行\t1\n"_s);
    const ToolRun trips = runTool({u"gtfs-list"_s, dir, u"--route=R1"_s});
    ASSERT_EQ(trips.code, kExitOk) << trips.err.toStdString();
    // Trips appear in the order of trips.txt, not sorted by id. The first departure is that of the
    // lowest stop_sequence: T2 shows 24:00:00 although its first line in stop_times.txt is the
    // 24:10:00 call at S4.
    EXPECT_EQ(trips.out, u"trip_id\theadsign\tdirection\tstops\tfirst departure\n"
                         u"T2\t港公園\t0\t4\t24:00:00\n"
                         u"T0\t市役所前\t0\t3\t08:00:00\n"
                         u"T1\t港公園\t0\t4\t07:00:00\n"_s);
    const ToolRun unknown = runTool({u"gtfs-list"_s, dir, u"--route"_s, u"R9"_s});
    EXPECT_EQ(unknown.code, kExitBadData);
    EXPECT_TRUE(unknown.err.contains(u"no route \"R9\""_s));
    // Nothing goes to standard output on a failure, so a program reading the list does not take
    // part of it for the whole.
    EXPECT_TRUE(unknown.out.isEmpty());
}

// A fare for one route only (route_id in fare_rules.txt), readings in the newer translations form.
TEST_F(GtfsImportTest, RouteSpecificFareAndNewerTranslations)
{
    Files f = gtfsJpFeed();
    // The stops have no zone_id here. That is accepted because the fare rules below name routes
    // and no zones; where rules name zones, stops without one are refused.
    f[u"stops.txt"_s] = "stop_id,stop_name\nS1,朝凪駅前\nS2,本町\nS3,市役所前\nS4,港公園\n";
    f[u"fare_attributes.txt"_s] =
        "fare_id,price,currency_type,payment_method,transfers\nA,200,JPY,0,0\nB,250,JPY,0,0\n";
    f[u"fare_rules.txt"_s] = "fare_id,route_id\nA,R1\nB,R2\n";
    // The newer form points at a text by record_id or by its value, and both are used: S1 by id,
    // 港公園 by value and the headsign of X1 by id. The English row for S4 must not be taken as a
    // reading.
    f[u"translations.txt"_s] =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
        "stops,stop_name,ja-Hrkt,あさなぎえきまえ,S1,,\n"
        "stops,stop_name,ja-Hrkt,みなとこうえん,,,港公園\n"
        "stops,stop_name,en,Minato Park,S4,,\n"
        "trips,trip_headsign,ja-Hrkt,あさなぎえきまえ,X1,,\n";
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R2"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    // Route R2 runs from S4 to S1, and rule B gives 250 for any ride on it. As no stops are named,
    // the fare also applies within one stop, so stop 1 shows 250 for its own ticket.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 3),
              (std::vector<std::vector<int>>{{1, 250, 0, 0}, {2, 250, 250, 0}}));
    const core::TapeRead tape = core::readTapeFile(readAll(out + u"/12tp.csv"_s));
    ASSERT_EQ(tape.entries.size(), 2u);
    // Two fallbacks show here: the operator has no reading in this table and is spoken as written,
    // and the route has no short name, so its long name takes the place of the number.
    EXPECT_EQ(tape.entries[0].Text, u"朝凪バスをご利用いただきまして、ありがとうございます。このバスは、港公"
                                    u"園～朝凪駅前 直行、あさなぎえきまえゆきです。"
                                    u"ご乗車の方は、整理券をお取りください。"_s);
    EXPECT_EQ(tape.entries[1].Text,
              u"次は、終点、あさなぎえきまえです。お忘れ物のないよう、ご注意ください。"_s);
}

// A fare without rules applies to every ride; a ride within one stop pays it too, so every ticket shows it.
TEST_F(GtfsImportTest, FlatFareWithoutRulesInUsDollars)
{
    Files f = gtfsJpFeed();
    f.erase(u"fare_rules.txt"_s);
    f.erase(u"translations.txt"_s);
    f[u"fare_attributes.txt"_s] = "fare_id,price,currency_type,payment_method,transfers\nflat,3.75,USD,0,0\n";
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    // 3.75 USD is stored as 375, in cents. Stop n has a fare in slots 1 to n; slot 5 stays 0, as
    // the trip has only four stops.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 5), (std::vector<std::vector<int>>{
                                                         {1, 375, 0, 0, 0, 0},
                                                         {2, 375, 375, 0, 0, 0},
                                                         {3, 375, 375, 375, 0, 0},
                                                         {4, 375, 375, 375, 375, 0},
                                                     }));
}

// Fares v2: areas (one through a parent station), the default rider's product, and the newer tables win
// over the older ones a feed keeps for older readers.
TEST_F(GtfsImportTest, FaresV2ByArea)
{
    Files f = gtfsJpFeed();
    // S4 is in no area itself. Its parent station ST4 is in area B, and S4 has to get the area
    // from there, or rides to it would match no rule.
    f[u"stops.txt"_s] =
        "stop_id,stop_name,location_type,parent_station\n"
        "S1,朝凪駅前,0,\nS2,本町,0,\nS3,市役所前,0,\nS4,港公園 2番のりば,0,ST4\nST4,港公園,1,\n";
    f[u"stop_areas.txt"_s] = "area_id,stop_id\nA,S1\nA,S2\nB,S3\nB,ST4\n";
    f[u"rider_categories.txt"_s] = "rider_category_id,rider_category_name,is_default_fare_category\n"
                                   "adult,大人,1\nchild,小児,0\n";
    // The child prices are lower, so picking the lowest price would give 100 or 150 and not the
    // adult's 200 or 300. No leg rule names the transfer product, and its negative amount must
    // neither stop the import nor change a fare.
    f[u"fare_products.txt"_s] = "fare_product_id,fare_product_name,rider_category_id,amount,currency\n"
                                "in,区内,adult,200,JPY\nin,区内,child,100,JPY\n"
                                "across,区間外,adult,300,JPY\nacross,区間外,child,150,JPY\n"
                                "transfer,乗継割引,,-50,JPY\n";
    f[u"fare_leg_rules.txt"_s] = "leg_group_id,from_area_id,to_area_id,fare_product_id\n"
                                 "g,A,A,in\ng,B,B,in\ng,A,B,across\ng,B,A,across\n";
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"fares from fares v2"_s));
    // S1 and S2 are in area A, S3 and S4 in B. At stop 3, tickets 1 and 2 crossed from A and pay
    // 300, while ticket 3 stays within B and pays 200. The older tables are still in the feed and
    // would have given 180 and 170 here.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 5), (std::vector<std::vector<int>>{
                                                         {1, 200, 0, 0, 0, 0},
                                                         {2, 200, 200, 0, 0, 0},
                                                         {3, 300, 300, 200, 0, 0},
                                                         {4, 300, 300, 200, 200, 0},
                                                     }));
}

// contains_id: a fare applies when the zones a ride passes through are exactly the fare's zones.
TEST_F(GtfsImportTest, FaresByTheZonesARidePassesThrough)
{
    Files f = gtfsJpFeed();
    f[u"stops.txt"_s] =
        "stop_id,stop_name,zone_id\nS1,朝凪駅前,Z1\nS2,本町,Z1\nS3,市役所前,Z2\nS4,港公園,Z3\n";
    f[u"fare_attributes.txt"_s] = "fare_id,price,currency_type\ninner,150,JPY\ntwo,200,JPY\nall,250,JPY\n"
                                  "outer,180,JPY\n";
    f[u"fare_rules.txt"_s] = "fare_id,contains_id\ninner,Z1\ntwo,Z1\ntwo,Z2\nall,Z1\nall,Z2\nall,Z3\n"
                             "outer,Z2\nouter,Z3\n";
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    // S1 to S3 passes Z1 and Z2 and costs 200: "inner" is cheaper but lists Z1 alone. S3 to S4
    // passes Z2 and Z3, which is "outer" at 180. No fare lists only Z2 or only Z3, so the own
    // slots of stops 3 and 4 stay 0, and that does not count as a missing fare.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 5), (std::vector<std::vector<int>>{
                                                         {1, 150, 0, 0, 0, 0},
                                                         {2, 150, 150, 0, 0, 0},
                                                         {3, 200, 200, 0, 0, 0},
                                                         {4, 250, 250, 180, 0, 0},
                                                     }));
}

// Fares v2 without rule_priority: an empty area matches only areas no rule names; with it, empty
// matches any area and the higher priority wins.
TEST_F(GtfsImportTest, FaresV2EmptyAreasAndPriorities)
{
    Files f = gtfsJpFeed();
    f.erase(u"fare_attributes.txt"_s);
    f.erase(u"fare_rules.txt"_s);
    f[u"stops.txt"_s] = "stop_id,stop_name\nS1,朝凪駅前\nS2,本町\nS3,市役所前\nS4,港公園\n";
    f[u"stop_areas.txt"_s] = "area_id,stop_id\nA,S1\nA,S2\n";
    f[u"fare_products.txt"_s] = "fare_product_id,amount,currency\nin,200,JPY\nbase,500,JPY\n";
    f[u"fare_leg_rules.txt"_s] = "leg_group_id,from_area_id,to_area_id,fare_product_id\ng,A,A,in\ng,,,base\n";
    QString out;
    // Blank has to be asked for: S1 and S2 are in area A, S3 and S4 in none, and without
    // priorities no rule joins the two groups. The four rides between them have no fare.
    const ToolRun plain = import(f, {u"--route"_s, u"R1"_s, u"--missing-fare=blank"_s}, &out);
    ASSERT_EQ(plain.code, kExitOk) << plain.err.toStdString();
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4), (std::vector<std::vector<int>>{
                                                         {1, 200, 0, 0, 0},
                                                         {2, 200, 200, 0, 0},
                                                         {3, 0, 0, 500, 0},
                                                         {4, 0, 0, 500, 500},
                                                     }));

    f[u"fare_leg_rules.txt"_s] = "leg_group_id,from_area_id,to_area_id,fare_product_id,rule_priority\n"
                                 "g,A,A,in,1\ng,,,base,0\n";
    // No --missing-fare this time: with priorities the empty areas match any stop, so each ride
    // has a fare. S1 to S2 matches both rules, and priority 1 of "in" beats 0, giving 200.
    const ToolRun ranked = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(ranked.code, kExitOk) << ranked.err.toStdString();
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4), (std::vector<std::vector<int>>{
                                                         {1, 200, 0, 0, 0},
                                                         {2, 200, 200, 0, 0},
                                                         {3, 500, 500, 500, 0},
                                                         {4, 500, 500, 500, 500},
                                                     }));
}

// Over 40 stops, stops with the same onward fares share a ticket number; more than 40 sections are refused.
TEST_F(GtfsImportTest, LongTripsShareTicketNumbersBySection)
{
    // Makes a feed with one trip, `perZone` stops to a zone and a fare for each pair of zones in
    // the direction of travel. Parameters decide how many stops have the same onward fares and so
    // how many ticket numbers are needed.
    auto longFeed = [](int stops, int perZone) {
        Files f = gtfsJpFeed();
        QByteArray s = "stop_id,stop_name,zone_id\n", st = "trip_id,stop_id,stop_sequence\n";
        QByteArray fa = "fare_id,price,currency_type\n", fr = "fare_id,origin_id,destination_id\n";
        // Rounds up, so a last zone that is not full still counts: 60 stops by 3 give (60 + 2) / 3
        // = 20 zones, and 41 by 1 give 41.
        const int zones = (stops + perZone - 1) / perZone;
        for (int k = 0; k < stops; ++k) {
            s += "S" + QByteArray::number(k) + ",停留所" + QByteArray::number(k + 1) + ",Z" +
                 QByteArray::number(k / perZone) + "\n";
            st += "T1,S" + QByteArray::number(k) + "," + QByteArray::number(k + 1) + "\n";
        }
        for (int a = 0; a < zones; ++a) {
            // Starts at b = a, so a ride within a zone has a fare too: 150, plus 10 for each zone
            // further. From zone 0 to zone 2 it is 170.
            for (int b = a; b < zones; ++b) {
                const QByteArray id = "F" + QByteArray::number(a) + "_" + QByteArray::number(b);
                fa += id + "," + QByteArray::number(150 + 10 * (b - a)) + ",JPY\n";
                fr += id + ",Z" + QByteArray::number(a) + ",Z" + QByteArray::number(b) + "\n";
            }
        }
        f[u"stops.txt"_s] = s;
        f[u"stop_times.txt"_s] = st;
        f[u"trips.txt"_s] = "route_id,service_id,trip_id\nR1,W,T1\n";
        f[u"fare_attributes.txt"_s] = fa;
        f[u"fare_rules.txt"_s] = fr;
        return f;
    };
    QString out;
    const ToolRun run = import(longFeed(60, 3), {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"60 stops of trip T1, fares from fares v1, 20 ticket numbers"_s))
        << run.out.toStdString();
    // Rows count from 0 while stops and tickets count from 1: rows[2] is the third and last stop
    // of the first zone and still has ticket 1, and rows[3] begins the next zone with ticket 2.
    const std::vector<std::vector<int>> rows = table(readAll(out + u"/12.hy3"_s), 40);
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[2][0], 1);
    EXPECT_EQ(rows[3][0], 2);
    EXPECT_EQ(rows[59][0], 20);
    // At stop 8 (zone 2): tickets 1 and 2 pay 170 and 160, ticket 3 (this zone) 150, later tickets blank.
    EXPECT_EQ(std::vector<int>(rows[7].begin() + 1, rows[7].begin() + 5),
              (std::vector<int>{170, 160, 150, 0}));
    // From the first zone to the last is 19 zones, so the fare is 150 + 190 = 340.
    EXPECT_EQ(rows[59][1], 150 + 10 * 19);

    // Nobody boards at the terminus, so 41 stops of different fares still fit; 42 do not.
    const ToolRun fits = import(longFeed(41, 1), {u"--route"_s, u"R1"_s}, &out);
    EXPECT_EQ(fits.code, kExitOk) << fits.err.toStdString();
    EXPECT_TRUE(fits.out.contains(u"41 stops of trip T1, fares from fares v1, 40 ticket numbers"_s));
    const ToolRun tooLong = import(longFeed(42, 1), {u"--route"_s, u"R1"_s}, &out);
    EXPECT_EQ(tooLong.code, kExitBadData);
    EXPECT_TRUE(tooLong.err.contains(u"42 stops in 41 fare sections"_s)) << tooLong.err.toStdString();
    // `out` was set again by the last import, so this looks at the folder of the refused run and
    // not at that of the 41 stops.
    EXPECT_FALSE(QDir(out).exists());
}

TEST_F(GtfsImportTest, NamesCp932CannotHoldAreReportedByStop)
{
    Files f = gtfsJpFeed();
    f[u"stops.txt"_s] =
        "stop_id,stop_name,zone_id\nS1,𠮷野町,S1\nS2,髙島～本町,S2\nS3,市役所前,S3\nS4,港公園,S4\n";
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    // Compared whole, so the test also fails if stop 2 brings a warning. The stop is named by its
    // original text, its place in the trip and its id, which lets a user find it in the feed.
    EXPECT_EQ(run.err,
              u"k27-fare: warning: 𠮷野町 (stop 1, S1): CP932 cannot hold 𠮷; the name is written with \"?\" "
              u"there\n"_s);
    // The NEC and IBM extensions and the Windows look-alikes are CP932's own.
    EXPECT_EQ(names(readAll(out + u"/12.hy3"_s)).mid(0, 2), (QStringList{u"?野町"_s, u"髙島～本町"_s}));
}

TEST_F(GtfsImportTest, MissingFaresAreBlankOnlyWhenAsked)
{
    Files f = gtfsJpFeed();
    // The rule for S2 to S4 is left out. The fare for S4 to S1 is against the direction of the
    // trip and must not be used in its place.
    f[u"fare_rules.txt"_s] =
        "fare_id,origin_id,destination_id\nF170,S1,S2\nF180,S1,S3\nF200,S1,S4\nF170,S2,S3\n"
        "F170,S3,S4\nF999,S4,S1\n";
    QString out;
    const ToolRun refused = import(f, {u"--route"_s, u"R1"_s}, &out);
    EXPECT_EQ(refused.code, kExitBadData);
    EXPECT_TRUE(refused.err.contains(
        u"1 ride of trip \"T1\" has no fare in the feed: from 本町,一丁目 (stop 2, S2) to "
        u"港 公園 (stop 4, S4)"_s))
        << refused.err.toStdString();
    EXPECT_FALSE(QDir(out).exists());

    const ToolRun blank = import(f, {u"--route"_s, u"R1"_s, u"--missing-fare=blank"_s}, &out);
    ASSERT_EQ(blank.code, kExitOk) << blank.err.toStdString();
    // Index 3 is stop 4: 200 from S1, blank from S2 where the rule is missing, 170 from S3. The
    // gap does not move the later fares to another slot.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4)[3], (std::vector<int>{4, 200, 0, 170, 0}));

    // A feed without fares still gives the stops and the tape.
    f.erase(u"fare_attributes.txt"_s);
    f.erase(u"fare_rules.txt"_s);
    const ToolRun none = import(f, {u"--route"_s, u"R1"_s, u"--missing-fare=blank"_s}, &out);
    ASSERT_EQ(none.code, kExitOk) << none.err.toStdString();
    EXPECT_TRUE(none.out.contains(u"4 stops of trip T1, no fares (the feed has none)"_s))
        << none.out.toStdString();
    // With no fares the ticket number is still written, so the file stays usable for the stops
    // while each fare slot is 0.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4)[3], (std::vector<int>{4, 0, 0, 0, 0}));
    EXPECT_EQ(core::readTapeFile(readAll(out + u"/12tp.csv"_s)).entries.size(), 4u);
}

// Fares v2, fare by fare: only the default rider category's prices count, paid in cash unless a fare
// media is chosen; gtfs-list says which media the route's fares are priced for.
TEST_F(GtfsImportTest, FaresV2TakeTheDefaultRidersCashPriceUnlessAMediaIsChosen)
{
    Files f = gtfsJpFeed();
    f.erase(u"fare_attributes.txt"_s);
    f.erase(u"fare_rules.txt"_s);
    f[u"stops.txt"_s] = "stop_id,stop_name\nS1,朝凪駅前\nS2,本町\nS3,市役所前\nS4,港公園\n";
    f[u"rider_categories.txt"_s] = "rider_category_id,rider_category_name,is_default_fare_category\n"
                                   "adult,Adult,1\nchild,Child,0\n";
    f[u"fare_media.txt"_s] = "fare_media_id,fare_media_name,fare_media_type\ncash,現金,0\nic,ICカード,2\n";
    // The rule names no areas, so product p1 is the fare for any ride. The cases below change only
    // the product's prices, and the result is one number for the whole row.
    f[u"fare_leg_rules.txt"_s] = "leg_group_id,fare_product_id\ng,p1\n";
    // The amounts are chosen so that a wrong pick shows. The child price 1.20 lies below the
    // adult's 1.50, and the card's 1.18 below the cash price 1.20, so taking the lowest would give
    // 120 in place of 150 and 118 in place of 120. With two decimals, 1.20 EUR is stored as 120.
    const struct {
        const char *what;
        QByteArray products; // fare_product_id,amount,currency,rider_category_id,fare_media_id
        QStringList args;
        int fare; // of every ride; -1: no fare
    } cases[] = {
        {"only for a rider who is not the default", "p1,1.20,EUR,child,\n", {}, -1},
        {"for the default rider too", "p1,1.20,EUR,child,\np1,1.50,EUR,adult,\n", {}, 150},
        {"cash and an IC card", "p1,1.20,EUR,,cash\np1,1.18,EUR,,ic\n", {}, 120},
        {"no media named and an IC card", "p1,1.20,EUR,,\np1,1.18,EUR,,ic\n", {}, 120},
        {"the IC card chosen", "p1,1.20,EUR,,cash\np1,1.18,EUR,,ic\n", {u"--fare-media"_s, u"ic"_s}, 118},
        {"an IC card only", "p1,1.18,EUR,,ic\n", {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        f[u"fare_products.txt"_s] =
            "fare_product_id,amount,currency,rider_category_id,fare_media_id\n" + c.products;
        QString out;
        const ToolRun run = import(f, QStringList{u"--route"_s, u"R1"_s} + c.args, &out);
        // A price for another rider or for a card that was not chosen is no fare at all: the
        // import is refused and does not fall back to that price.
        if (c.fare < 0) {
            EXPECT_EQ(run.code, kExitBadData);
            // Four stops give 3 + 2 + 1 = 6 rides; rides within one stop are not counted as
            // missing.
            EXPECT_TRUE(run.err.contains(u"6 rides of trip \"T1\" have no fare in the feed"_s))
                << run.err.toStdString();
            // A second run with blank allowed shows that the unsuitable price does not get into
            // the table that way either.
            const ToolRun blank =
                import(f, QStringList{u"--route"_s, u"R1"_s, u"--missing-fare=blank"_s}, &out);
            ASSERT_EQ(blank.code, kExitOk) << blank.err.toStdString();
            EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4)[3], (std::vector<int>{4, 0, 0, 0, 0}));
            continue;
        }
        ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
        // The rule names no area, so it is also the fare within a stop (slot 4 at stop 4).
        EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4)[3],
                  (std::vector<int>{4, c.fare, c.fare, c.fare, c.fare}));
    }

    // `f` still has the products of the last case, which are priced for the card alone. That is
    // why ic is listed and cash, though it is in fare_media.txt, is not.
    const ToolRun listed = runTool({u"gtfs-list"_s, feed(f), u"--route"_s, u"R1"_s});
    EXPECT_EQ(listed.code, kExitOk) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.endsWith(u"fare media of the route's fares: ic \"ICカード\", a transit card "
                                    u"(--fare-media ic)\n"_s))
        << listed.out.toStdString();
    // The base feed has fares v1 only. The option is refused there and not ignored, so a user does
    // not believe a card price was used.
    const ToolRun onV1 = import(gtfsJpFeed(), {u"--route"_s, u"R1"_s, u"--fare-media"_s, u"ic"_s});
    EXPECT_EQ(onV1.code, kExitBadData);
    EXPECT_TRUE(onV1.err.contains(u"--fare-media chooses among the fare media of fares v2"_s));
}

// A free ride shows blank, like a ride nobody takes: the route is made, with a word naming the stops.
TEST_F(GtfsImportTest, FreeRidesAreWarnedAboutByTheirStops)
{
    Files f = gtfsJpFeed();
    // F170 is the fare of the three rides between neighbouring stops, so one changed price makes
    // three free rides. The fares of 180 and 200 for longer rides stay.
    f[u"fare_attributes.txt"_s].replace("F170,170,", "F170,0,");
    QString out;
    const ToolRun run = import(f, {u"--route"_s, u"R1"_s}, &out);
    ASSERT_EQ(run.code, kExitOk) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(u"warning: 3 rides of trip \"T1\" have a fare of 0 (free), which the display "
                         u"shows blank, as for no passenger: from 朝凪駅前 (stop 1, S1) to 本町,一丁目 "
                         u"(stop 2, S2); from 本町,一丁目 (stop 2, S2) to 市役所前 (stop 3, S3); from "
                         u"市役所前 (stop 3, S3) to 港 公園 (stop 4, S4)\n"_s))
        << run.err.toStdString();
    // Stop 2 shows 0 for ticket 1, the same value as an empty slot; the warning is what tells the
    // two apart.
    EXPECT_EQ(table(readAll(out + u"/12.hy3"_s), 4)[1], (std::vector<int>{2, 0, 0, 0, 0}));
}

// A trip of 301 stops, each its own zone with a fare for every pair (45 150 rules), in either fare
// version: read at once and refused for its 300 fare sections.
TEST_F(GtfsImportTest, ATripOf301ZonesIsRefusedForItsSections)
{
    QByteArray stops = "stop_id,stop_name,zone_id\n", times = "trip_id,stop_id,stop_sequence\n",
               areas = "area_id,stop_id\n", rulesV1 = "fare_id,origin_id,destination_id\n",
               rulesV2 = "from_area_id,to_area_id,fare_product_id\n", fares = "fare_id,price,currency_type\n",
               products = "fare_product_id,amount,currency\n";
    for (int i = 0; i < 301; ++i) {
        const QByteArray k = QByteArray::number(i);
        stops.append("S" + k + ",Stop " + k + ",Z" + k + "\n");
        times.append("T1,S" + k + "," + k + "\n");
        areas.append("Z" + k + ",S" + k + "\n");
        // Starts at 1, because a ride over 0 zones has no rule here. F1 to F300 cost 101 to 400,
        // so the onward fares differ from stop to stop and no two can share a ticket number.
        if (i > 0) { // the fare of a ride over i zones
            fares.append("F" + k + "," + QByteArray::number(100 + i) + ",JPY\n");
            products.append("F" + k + "," + QByteArray::number(100 + i) + ",JPY\n");
        }
        // Only pairs in the direction of travel get a rule, which makes 301 × 300 / 2 = 45150. The
        // fare depends on the distance alone: Z0 to Z3 and Z7 to Z10 both use F3.
        for (int j = i + 1; j < 301; ++j) {
            const QByteArray pair =
                "Z" + k + ",Z" + QByteArray::number(j) + ",F" + QByteArray::number(j - i) + "\n";
            rulesV1.append("F" + QByteArray::number(j - i) + ",Z" + k + ",Z" + QByteArray::number(j) + "\n");
            rulesV2.append(pair);
        }
    }
    Files v1 = gtfsJpFeed();
    v1[u"stops.txt"_s] = stops;
    v1[u"stop_times.txt"_s] = times;
    v1[u"fare_attributes.txt"_s] = fares;
    v1[u"fare_rules.txt"_s] = rulesV1;
    // Copies the v1 feed for its stops and times, then swaps the fare tables. Areas have the same
    // ids as the zones, so both feeds describe the same fares and must be refused in the same
    // words.
    Files v2 = v1;
    v2.erase(u"fare_attributes.txt"_s);
    v2.erase(u"fare_rules.txt"_s);
    v2[u"stop_areas.txt"_s] = areas;
    v2[u"fare_products.txt"_s] = products;
    v2[u"fare_leg_rules.txt"_s] = rulesV2;
    for (const Files &f : {v1, v2}) {
        // The trip is named because trips.txt still lists T0 and T2, which have no calls left in
        // the new stop_times.txt.
        const ToolRun run = import(f, {u"--route"_s, u"R1"_s, u"--trip"_s, u"T1"_s});
        EXPECT_EQ(run.code, kExitBadData) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(u"trip \"T1\" has 301 stops in 300 fare sections"_s))
            << run.err.toStdString();
    }
}

TEST_F(GtfsImportTest, ExistingFilesAreReplacedOnlyWithForce)
{
    const QString dir = feed(gtfsJpFeed());
    const QString out = m_dir.filePath(u"routes"_s);
    QDir().mkpath(out);
    // Only the tape file exists beforehand. The fare file would be free to write, but the import
    // must hold back both, as a new table beside an old tape would not match.
    QFile old(out + u"/12tp.csv"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("\"mine\",0,0\r\n");
    old.close();
    const QStringList args{u"from-gtfs"_s, dir,     u"--route"_s, u"R1"_s,
                           u"--number"_s,  u"12"_s, u"--out"_s,   out};
    const ToolRun refused = runTool(args);
    EXPECT_EQ(refused.code, kExitTrouble);
    EXPECT_TRUE(refused.err.contains(u"12tp.csv exists; --force replaces it. Nothing written."_s));
    // Hidden files are listed too, so a temporary file left by the attempt would be found; the
    // content is checked as well, in case the old file was touched.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{u"12tp.csv"_s});
    EXPECT_EQ(readAll(out + u"/12tp.csv"_s), "\"mine\",0,0\r\n");

    const ToolRun forced = runTool(args + QStringList{u"--force"_s});
    ASSERT_EQ(forced.code, kExitOk) << forced.err.toStdString();
    // entryList() sorts by name, which puts 12.hy3 before 12tp.csv.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), (QStringList{u"12.hy3"_s, u"12tp.csv"_s}));
    EXPECT_TRUE(readAll(out + u"/12tp.csv"_s).startsWith(core::text::encodeCp932(u"\"あさなぎバス"_s)));
}

// On a full disk neither file appears and nothing of the attempt is left behind.
TEST_F(GtfsImportTest, AFullDiskWritesNothing)
{
    // Mounting needs root, so an ordinary user's run reports the test as skipped and not as
    // failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString mnt = m_dir.filePath(u"small"_s);
    QDir().mkpath(mnt);
    if (::mount("k27-test", QFile::encodeName(mnt).constData(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Fill it but for a little room: the fare file (over 1.2 kB) no longer fits.
    QFile filler(mnt + u"/filler"_s);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // Writes 7492 of the 8192 bytes, which leaves at most 700. The feed itself goes to the
    // fixture's folder outside this mount and takes none of that room.
    filler.write(QByteArray(8 * 1024 - 700, 'x'));
    filler.close();
    const ToolRun run = runTool(
        {u"from-gtfs"_s, feed(gtfsJpFeed()), u"--route"_s, u"R1"_s, u"--number"_s, u"12"_s, u"--out"_s, mnt});
    // Listed before the unmount, which takes the files on the tmpfs away with it. The unmount
    // comes before the checks and before the fixture removes its folder, which it could not do
    // with a file system still mounted inside.
    const QStringList left = QDir(mnt).entryList(QDir::Files | QDir::Hidden);
    ::umount(QFile::encodeName(mnt).constData());
    // The feed is good and the disk is at fault, so the code is kExitTrouble and not kExitBadData.
    EXPECT_EQ(run.code, kExitTrouble);
    EXPECT_TRUE(run.err.contains(u"Nothing written."_s)) << run.err.toStdString();
    EXPECT_EQ(left, QStringList{u"filler"_s});
}

// Damaged feeds and wrong choices: each a clear message, exit 1, nothing written.
TEST_F(GtfsImportTest, DamagedFeedsAreRefusedWithNothingWritten)
{
    using Change = std::function<void(Files &)>;
    const struct {
        const char *what;
        Change change;
        QStringList args;
        QString message;
        // Large enough not to matter for these feeds. The case "feed too large" sets 400, which
        // stop_times.txt exceeds with 437 bytes once the row for T9 has been added.
        qint64 maxFileBytes = 512LL * 1024 * 1024;
    } cases[] = {
        {"missing required file",
         [](Files &f) { f.erase(u"stop_times.txt"_s); },
         {},
         u"the feed has no stop_times.txt, which every feed must have"_s},
        {"missing required field",
         [](Files &f) { f[u"stop_times.txt"_s] = "trip_id,stop_id\nT1,S1\n"; },
         {},
         u"stop_times.txt: the required field stop_sequence is missing from the header"_s},
        {"broken CSV line",
         [](Files &f) { f[u"stop_times.txt"_s].replace("T1,07:05:00,07:05:00,S2,2", "T1,\"07:05:00,S2,2"); },
         {},
         u"stop_times.txt:3: a quoted field is not closed"_s},
        {"short CSV line",
         [](Files &f) { f[u"trips.txt"_s].replace("R1,W,T0,市役所前,0", "R1,W,T0"); },
         {},
         u"trips.txt:3: 3 fields where the header names 5"_s},
        {"not UTF-8",
         [](Files &f) { f[u"routes.txt"_s].replace("朝凪駅前～港公園", "\x92\xA9\x93\xE0"); },
         {},
         u"routes.txt:2: the text is not UTF-8"_s},
        {"unknown route",
         [](Files &) {},
         {u"--route"_s, u"R9"_s},
         u"the feed has no route \"R9\" in routes.txt"_s},
        {"unknown trip", [](Files &) {}, {u"--trip"_s, u"X1"_s}, u"route \"R1\" has no trip \"X1\""_s},
        {"trip of one stop",
         [](Files &) {},
         {u"--trip"_s, u"T9"_s},
         u"trip \"T9\" has 1 stop in stop_times.txt"_s},
        {"unknown stop",
         [](Files &f) { f[u"stop_times.txt"_s].replace("S3,5", "S7,5"); },
         {},
         u"trip \"T1\" calls at stop \"S7\", which stops.txt does not have"_s},
        {"stop_sequence twice",
         [](Files &f) { f[u"stop_times.txt"_s].replace("S3,5", "S3,2"); },
         {},
         u"stop_times.txt:4: trip T1 has stop_sequence 2 twice (also on line 3)"_s},
        {"stops without zone_id",
         [](Files &f) {
             // The base feed's fare rules name zones, so a stop without one cannot be priced. Both
             // such stops are named in one message, which saves the user a second attempt.
             f[u"stops.txt"_s] =
                 "stop_id,stop_name,zone_id\nS1,朝凪駅前,S1\nS2,本町,\nS3,市役所前,\nS4,港公園,S4\n";
         },
         {},
         u"these stops of the trip have no zone_id in stops.txt: 本町 (stop 2, S2), 市役所前 (stop 3, S3)"_s},
        {"unknown currency",
         [](Files &f) { f[u"fare_attributes.txt"_s].replace("F180,180,JPY", "F180,180,XYZ"); },
         {},
         u"fare_attributes.txt:3: fare F180: the currency \"XYZ\" is not an ISO 4217 code known to ICU"_s},
        {"bad price",
         [](Files &f) { f[u"fare_attributes.txt"_s].replace("F180,180,", "F180,1.80,"); },
         {},
         u"fare_attributes.txt:3: fare F180: the price 1.80 has more decimals than the currency's 0"_s},
        {"rule for an unknown fare",
         [](Files &f) { f[u"fare_rules.txt"_s] += "F555,,S1,S2\r\n"; },
         {},
         u"fare_rules.txt:11: the fare_id \"F555\" is not in fare_attributes.txt"_s},
        {"fare too large",
         [](Files &f) {
             // Both fares match S1 to S4 and the lower one is paid, so both have to be raised.
             // With F999 left at 999 the ride would simply cost 999 JPY and no error would come.
             f[u"fare_attributes.txt"_s].replace("F200,200,", "F200,40000,");
             f[u"fare_attributes.txt"_s].replace("F999,999,", "F999,50000,");
         },
         {},
         u"the fare from 朝凪駅前 (stop 1, S1) to 港 公園 (stop 4, S4) is 40000 JPY, too large for the fare "
         u"file's "
         u"field"_s},
        {"no fares at all",
         [](Files &f) {
             // Both tables go, and the fares v2 tables are not in the base feed either. Without
             // --missing-fare=blank such a feed is refused, not imported with empty slots.
             f.erase(u"fare_attributes.txt"_s);
             f.erase(u"fare_rules.txt"_s);
         },
         {},
         u"the feed has no fares (neither fare_attributes.txt nor fare_leg_rules.txt)"_s},
        {"feed too large", [](Files &) {}, {}, u"stop_times.txt is too large"_s, 400},
        {"trip_id twice",
         [](Files &f) { f[u"trips.txt"_s] += "R1,W,T1,港公園,0\r\n"; },
         {},
         u"trips.txt:7: the trip_id T1 is used twice (also on line 4)"_s},
        {"route_id twice",
         [](Files &f) { f[u"routes.txt"_s] += "R2,A1,,dup,3\r\n"; },
         {},
         u"routes.txt:4: the route_id R2 is used twice (also on line 3)"_s},
        {"stop_id twice",
         [](Files &f) { f[u"stops.txt"_s] += "S2,本町二丁目,35.0,139.1,S2,\r\n"; },
         {},
         u"stops.txt:7: the stop_id S2 is used twice (also on line 3)"_s},
        {"fare too large, in the currency's own units",
         [](Files &f) {
             // The currency has three decimals, so 0.170 is 170 units and fits, but 4170.000 is
             // 4170000. The message gives the amount with the currency's own decimals, as the user
             // finds it in the feed.
             f[u"fare_attributes.txt"_s] = "fare_id,price,currency_type\nF170,0.170,KWD\nF180,4170.000,KWD\n"
                                           "F200,0.200,KWD\nF999,0.999,KWD\n";
         },
         {},
         u"the fare from 朝凪駅前 (stop 1, S1) to 市役所前 (stop 3, S3) is 4170.000 KWD, too large"_s},
        {"a name of 80 000 characters",
         [](Files &f) { f[u"stops.txt"_s].replace("市役所前", QByteArray(80000, 'x')); },
         {},
         u"xxxxxxxxxx… (80000 characters in all) (stop 3, S3): the name is longer than 65535 bytes"_s},
        {"fare media the feed does not have",
         [](Files &f) {
             // Adds fares v2 so that the chosen media is really looked up. With v1 fares alone the
             // option would be refused earlier, with another message.
             f[u"fare_products.txt"_s] = "fare_product_id,amount,currency\np,200,JPY\n";
             f[u"fare_leg_rules.txt"_s] = "leg_group_id,fare_product_id\ng,p\n";
         },
         {u"--fare-media"_s, u"ic"_s},
         u"the feed has no fare media \"ic\" in fare_media.txt"_s},
    };
    for (const auto &c : cases) {
        Files f = gtfsJpFeed();
        f[u"stop_times.txt"_s] += "T9,10:00:00,10:00:00,S1,1\r\n";
        f[u"trips.txt"_s] += "R1,W,T9,,0\r\n";
        c.change(f);
        QStringList args = c.args;
        // R1 is used unless the case names a route itself; a second --route would leave open which
        // one counts.
        if (!args.contains(u"--route"_s))
            args << u"--route"_s << u"R1"_s;
        QString out;
        gtfs::FeedLimits limits;
        limits.maxFileBytes = c.maxFileBytes;
        const ToolRun run = import(f, args, &out, limits);
        EXPECT_EQ(run.code, kExitBadData) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(u"nothing written\n"_s)) << c.what;
        // Aimed at the name of 80 000 characters, which has to be cut in the message, though the
        // limit is checked for the other cases too.
        EXPECT_LT(run.err.size(), 2000) << c.what << ": messages name long things shortly";
        EXPECT_FALSE(QDir(out).exists()) << c.what;
    }
}

TEST_F(GtfsImportTest, WrongArgumentsAndHelp)
{
    const ToolRun help = runTool({u"--help"_s});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_TRUE(help.out.contains(u"k27-fare from-gtfs FEED --route ROUTE_ID"_s));
    EXPECT_TRUE(help.out.contains(u"over 40 stops"_s));
    const ToolRun own = runTool({u"from-gtfs"_s, u"--help"_s});
    EXPECT_EQ(own.code, kExitOk);
    EXPECT_TRUE(own.out.contains(u"All or nothing"_s));

    // The first feed() of this test, so the folder is feed1; the last case below depends on that
    // name to point at a file which exists but is neither a folder nor a zip.
    const QString dir = feed(gtfsJpFeed());
    // `dir` is also given as the output folder, which needs no folder of its own because these
    // runs have to stop before they write. Apart from the fault under test the arguments are
    // complete, so another message cannot come first.
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{u"from-gtfs"_s, dir, u"--number"_s, u"12"_s, u"--out"_s, dir}, u"from-gtfs needs --route"_s},
        {{u"from-gtfs"_s, dir, u"--route"_s, u"R1"_s, u"--number"_s, u"12a"_s, u"--out"_s, dir},
         u"--number must be a route number of 1 to 5 digits"_s},
        {{u"from-gtfs"_s, dir, u"--route"_s, u"R1"_s, u"--number"_s, u"12"_s, u"--out"_s, dir,
          u"--missing-fare=0"_s},
         u"--missing-fare is error or blank"_s},
        {{u"from-gtfs"_s, dir, u"--route"_s, u"R1"_s, u"--number"_s, u"12"_s, u"--out"_s, dir, u"--fast"_s},
         u"unknown option \"--fast\""_s},
        {{u"gtfs-list"_s}, u"gtfs-list needs one FEED"_s},
        {{u"gtfs-list"_s, m_dir.filePath(u"nowhere"_s)}, u"no such file or folder"_s},
        {{u"gtfs-list"_s, m_dir.filePath(u"feed1/stops.txt"_s)},
         u"is neither a folder nor a readable zip file"_s},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.args);
        // A feed path that does not exist or cannot be read counts as trouble, like a wrong
        // option; kExitBadData is for a feed that was opened and then refused.
        EXPECT_EQ(run.code, kExitTrouble) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}
