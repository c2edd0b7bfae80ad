/*
 * Checks the fare file reader and writer against bytes built by hand, so that a mistake shared by
 * both sides would still show. appendInt16 and record lay down a three-stop file in threeStops;
 * the tests read it whole, cut it short at successive points, and feed the reader false counts and
 * lengths. A record takes 304 bytes plus its name: 2 for the length, 2 for the ticket number and
 * 300 for the columns.
 */
#include "core/route/FareFile.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

void appendInt16(QByteArray &out, int v)
{
    // Low byte first; a negative value comes out in two's complement, so -1 gives FF FF.
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// One record written byte by byte: length, CP932 name bytes, ticket number, 150 columns.
QByteArray record(const QByteArray &nameBytes, int ticket, int firstFare)
{
    QByteArray out;
    appendInt16(out, int(nameBytes.size()));
    out.append(nameBytes);
    appendInt16(out, ticket);
    // Columns 2 to 150 hold their own number, so a reader off by one column returns a visibly
    // wrong value.
    for (int c = 1; c <= 150; ++c)
        appendInt16(out, c == 1 ? firstFare : c);
    return out;
}

QByteArray threeStops()
{
    QByteArray file;
    appendInt16(file, 3);
    file += record("\x89\x77\x91\x4F", 1, 170); // 駅前: two double-byte characters, L = 4
    file += record("", 2, -1);                  // L = 0: the empty name
    file += record("ABC", 2, 230);
    return file;
}

} // namespace

TEST(FareFile, ReadsRecordsWrittenByteByByte)
{
    const QByteArray file = threeStops();
    ASSERT_EQ(file.size(), 2 + (304 + 4) + 304 + (304 + 3));
    EXPECT_EQ(readStopCount(file), 3);

    const FareRecords read = readStopRecords(file, 3);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].Name, QStringLiteral("駅前"));
    EXPECT_EQ(read.records[0].Column[0], 1);
    EXPECT_EQ(read.records[0].Column[1], 170);
    EXPECT_EQ(read.records[0].Column[150], 150);
    EXPECT_EQ(read.records[1].Name, QString());
    EXPECT_EQ(read.records[1].Column[1], -1);
    EXPECT_EQ(read.records[2].Name, QStringLiteral("ABC"));
    EXPECT_EQ(trailingBytes(file, 3), 0);

    EXPECT_EQ(writeFareFile(read.records), file);
}

TEST(FareFile, EveryTruncationPointIsAnErrorNamingTheRecord)
{
    const QByteArray file = threeStops();
    const qsizetype secondStart = 2 + 308, thirdStart = secondStart + 304;
    EXPECT_FALSE(readStopCount(file.left(1)).has_value());
    for (qsizetype cut = 2; cut < file.size(); ++cut) {
        const FareRecords read = readStopRecords(file.left(cut), 3);
        ASSERT_FALSE(read.ok()) << "cut at " << cut;
        EXPECT_TRUE(read.records.empty());
        // A cut exactly at 310 leaves the first record whole, so the error has to name record 2.
        const int cutRecord = cut < secondStart ? 1 : cut < thirdStart ? 2 : 3;
        EXPECT_TRUE(read.error.contains(QString::number(cutRecord) + QStringLiteral("件目"))) << cut;
    }
}

TEST(FareFile, HostileCountsAndLengthsNeverReadPastTheEnd)
{
    QByteArray hugeName;
    appendInt16(hugeName, 1);
    appendInt16(hugeName, 0xFFFF); // L = 65535 with nothing behind it
    EXPECT_FALSE(readStopRecords(hugeName, 1).ok());

    QByteArray manyRecords;
    appendInt16(manyRecords, 32767);
    EXPECT_FALSE(readStopRecords(manyRecords, 32767).ok());
    // -1 marks records that do not fit, as opposed to 0 for a file that ends exactly.
    EXPECT_EQ(trailingBytes(manyRecords, 32767), -1);

    QByteArray trailing = threeStops() + "junk";
    EXPECT_TRUE(readStopRecords(trailing, 3).ok());
    EXPECT_EQ(trailingBytes(trailing, 3), 4);
    EXPECT_TRUE(readStopRecords(trailing, -5).records.empty());
}
