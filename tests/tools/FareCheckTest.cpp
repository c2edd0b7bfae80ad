/*
 * Tests what the fare file check reports, which records it still hands back, and the JSON form of
 * such records. Sound files come from writeFareFile() on made-up stops; damaged ones are cut,
 * extended or patched from them at offsets that rest on the layout: a two-byte count, then records
 * of a two-byte name length, the CP932 name and 151 two-byte values. A change to that layout moves
 * the offsets and the byte counts in the messages.
 */
#include "k27-fare/FareCheck.h"
#include "k27-fare/FareJson.h"

#include "core/route/FareFile.h"

#include <gtest/gtest.h>

using namespace fare_tool;
using namespace Qt::StringLiterals;

namespace {

// For i = 2 this gives 停留所3, ticket 3, fare 190. Names grow with the digits of the number, so
// records differ in length from the tenth stop on.
std::vector<core::StopRecord> stops(int count)
{
    std::vector<core::StopRecord> out;
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        out[size_t(i)].Name = QStringLiteral("停留所%1").arg(i + 1);
        out[size_t(i)].Column[0] = std::int16_t(i + 1);
        out[size_t(i)].Column[1] = std::int16_t(170 + 10 * i);
    }
    return out;
}

QByteArray fareFile(int count)
{
    return core::writeFareFile(stops(count));
}

// Rewrites just the stop count, low byte first, so that it can promise more stops than follow: 5
// becomes 05 00, and -1 becomes FF FF. The array is taken by value, so the caller's bytes stay as
// they are.
QByteArray withCount(QByteArray file, std::int16_t count)
{
    file[0] = char(count & 0xFF);
    file[1] = char((count >> 8) & 0xFF);
    return file;
}

} // namespace

TEST(FareCheck, FindsWhatKeepsK27FromUsingAFile)
{
    QByteArray badName = fareFile(2);
    // Bytes 0 and 1 are the count, 2 and 3 the length of the first name, so the name itself starts
    // at byte 4.
    badName[4] = '\x81'; // "停" becomes a lead byte followed by a byte no character has
    badName[5] = '\x20';

    struct Case {
        const char *label;
        QByteArray bytes;
        QString problem; // empty: none expected
        size_t records;
        int largestSection;
    };
    // Each record here takes 2 + 7 + 302 = 311 bytes, as 停留所1 is seven bytes in CP932. The
    // messages and the cut that leaves one byte of the third record depend on this.
    const QByteArray three = fareFile(3);
    const Case cases[] = {
        {"sound file", three, {}, 3, 2},
        {"cut short by one byte", three.chopped(1), u"stop 3 of 3 is cut short (310 of 311 bytes)"_s, 2, 0},
        {"last record missing", withCount(fareFile(2), 3),
         u"the file ends after stop 2 of 3; stop 3 is missing"_s, 2, 0},
        {"several missing", withCount(fareFile(2), 5), u"stops 3 to 5 are missing"_s, 2, 0},
        {"only the count", withCount(QByteArray(2, '\0'), 4), u"the file ends after the stop count of 4"_s, 0,
         0},
        {"length field cut", three.left(three.size() - 311 + 1), u"(1 of at least 304 bytes)"_s, 2, 0},
        {"bytes after the last record", three + "extra", {}, 3, 2},
        {"no stops", QByteArray(2, '\0'), u"the file holds no stops"_s, 0, 0},
        {"one stop", fareFile(1), u"only one stop"_s, 1, 0},
        {"negative count", withCount(three, -1), u"the stop count is negative (-1)"_s, 0, 0},
        {"one byte", QByteArray(1, '\x03'), u"too short to hold the stop count"_s, 0, 0},
        {"more than 301 stops", fareFile(302), u"302 stops; K27 holds at most 301"_s, 302, 0},
        {"301 stops", fareFile(301), {}, 301, 300},
        {"name not CP932", badName, u"stop 1: the name holds bytes that are not Shift_JIS"_s, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const FareCheck check = checkFareFile(c.bytes);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(check.ok()) << check.problems.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(check.problems.size(), 1) << check.problems.join(u'\n').toStdString();
            EXPECT_TRUE(check.problems[0].contains(c.problem)) << check.problems[0].toStdString();
        }
        EXPECT_EQ(check.records.size(), c.records);
        EXPECT_EQ(check.largestSection, c.largestSection);
    }
    // K27 reads a file with bytes after its last stop: a note, not a problem.
    const FareCheck tail = checkFareFile(QByteArray(three + "extra"));
    ASSERT_EQ(tail.notes.size(), 1);
    EXPECT_TRUE(
        tail.notes[0].contains(u"5 bytes follow the last stop; K27 reads the file and ignores them"_s));
    EXPECT_TRUE(checkFareFile(fareFile(302))
                    .problems.value(0)
                    .contains(u"after which only the first 301 stops are loaded"_s));
}

TEST(FareCheck, CompleteRecordsOfALongFile)
{
    const QByteArray file = fareFile(200);
    // The stop numbers have one to three digits, so the records differ in length and cannot be
    // counted by dividing the file size.
    EXPECT_EQ(completeRecords(file, 200), 200);
    EXPECT_EQ(completeRecords(withCount(file, 32767), 32767), 200);
    EXPECT_EQ(completeRecords(file.chopped(1), 200), 199);
    EXPECT_EQ(completeRecords(file, -3), 0);
}

TEST(FareJson, HasExactlyTheDocumentedForm)
{
    // Two records against a count of 3: the JSON gives the count it is passed, not the number of
    // records.
    std::vector<core::StopRecord> records(2);
    records[0].Name = QStringLiteral("朝凪\"駅\\前\t");
    records[0].Column[0] = 1;
    records[0].Column[1] = 170;
    records[0].Column[150] = -1;
    records[1].Column[0] = 2;

    // The list holds Column[1] to Column[150]: 170, these 148 zeros and -1 make 150 values; the
    // second stop has two zeros plus the same 148.
    QString zeros;
    for (int i = 0; i < 148; ++i)
        zeros += QStringLiteral(", 0");
    const QString expected =
        u"{\"count\": 3, \"stops\": [{\"name\": \"朝凪\\\"駅\\\\前\\u0009\", \"ticket\": 1, "
        u"\"columns\": [170"_s +
        zeros + u", -1]}, {\"name\": \"\", \"ticket\": 2, \"columns\": [0, 0"_s + zeros + u"]}]}\n"_s;
    EXPECT_EQ(QString::fromUtf8(formatFareJson(3, records)), expected);
    EXPECT_EQ(formatFareJson(0, {}), "{\"count\": 0, \"stops\": []}\n");
}
