/*
 * Tests the CSV side of fare files: text goes through parseFareCsv() and becomes stop records or a
 * list of errors with line numbers. The accepted forms are also taken on through writeFareFile(),
 * readStopRecords(), formatFareCsv() and parseFareCsv() again, so a loss at one of these steps
 * shows up as a difference between records. Bad input is checked by the line and wording of its
 * first error, and long error lists by their cap.
 */
#include "k27-fare/FareCsv.h"

#include "core/route/FareFile.h"

#include <gtest/gtest.h>

using namespace fare_tool;
using namespace Qt::StringLiterals;

namespace {

std::string show(const FareCsv &csv)
{
    std::string out;
    for (const CsvError &e : csv.errors)
        out += std::to_string(e.line) + ": " + e.text.toStdString() + "\n";
    return out;
}

QByteArray rows(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "stop" + QByteArray::number(i) + ",1,170\n";
    return out;
}

} // namespace

TEST(FareCsv, ReadsTheFormsUsersWrite)
{
    // Seven stops come out of this: the comment and the two blank lines give none, while the empty
    // name and the quoted #1 each give one. The last row has no line end and must still be read.
    const QByteArray csv = QByteArray("\xEF\xBB\xBF" // the mark some editors put first
                                      "# name,ticket,fares\r\n"
                                      "朝凪駅前,1,170\r\n"
                                      "\r\n"
                                      "   \r\n" // only blanks: no stop named "   "
                                      "\"北新田, 南口\",2, 180 ,,-1\r\n"
                                      "\"say \"\"hi\"\"\" ,3\n"
                                      ",0,1,2\n"
                                      "\"#1\",5\n"
                                      "つつじ〜丘,6") +
                           QByteArray(",0").repeated(149) +
                           ",32767,,,\n" // empty fields at the end are ignored
                           + "末尾,7,-32768";
    const FareCsv table = parseFareCsv(csv);
    ASSERT_TRUE(table.ok()) << show(table);
    ASSERT_EQ(table.records.size(), 7u);

    const auto &r = table.records;
    EXPECT_EQ(r[0].Name, u"朝凪駅前"_s);
    EXPECT_EQ(r[0].Column[0], 1);
    EXPECT_EQ(r[0].Column[1], 170);
    EXPECT_EQ(r[0].Column[2], 0); // short rows are padded with 0
    EXPECT_EQ(r[1].Name, u"北新田, 南口"_s);
    // The spaces around 180 are dropped, and the empty field after it counts as 0 but keeps its
    // place, so -1 lands in Column[3].
    EXPECT_EQ(r[1].Column[1], 180);
    EXPECT_EQ(r[1].Column[2], 0);
    EXPECT_EQ(r[1].Column[3], -1);
    EXPECT_EQ(r[2].Name, u"say \"hi\""_s);
    EXPECT_EQ(r[3].Name, u""_s);
    EXPECT_EQ(r[3].Column[2], 2);
    EXPECT_EQ(r[4].Name, u"#1"_s);
    // After ticket 6 come 149 zeros in Column[1] to Column[149], so 32767 falls in the last one,
    // Column[150]. The empty fields behind it must not count as too many values.
    EXPECT_EQ(r[5].Column[150], 32767);
    EXPECT_EQ(r[6].Column[1], -32768);

    // Through the fare file and back as K27 reads it; the JIS wave dash comes back in its Windows form.
    const QByteArray file = core::writeFareFile(table.records);
    const core::FareRecords read = core::readStopRecords(file, *core::readStopCount(file));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.records.size(), 7u);
    EXPECT_EQ(read.records[5].Name, u"つつじ～丘"_s);
    for (size_t i = 0; i < read.records.size(); ++i) {
        EXPECT_EQ(read.records[i].Column, table.records[i].Column) << i;
        // Index 5 is the name with the wave dash: it goes in as U+301C and comes back as U+FF5E,
        // so it cannot equal the name in the table.
        if (i != 5) {
            EXPECT_EQ(read.records[i].Name, table.records[i].Name) << i;
        }
    }

    // What dump writes is read back to the same records.
    const FareCsv again = parseFareCsv(formatFareCsv(read.records));
    ASSERT_TRUE(again.ok()) << show(again);
    ASSERT_EQ(again.records.size(), read.records.size());
    for (size_t i = 0; i < again.records.size(); ++i) {
        EXPECT_EQ(again.records[i].Name, read.records[i].Name) << i;
        EXPECT_EQ(again.records[i].Column, read.records[i].Column) << i;
    }
}

TEST(FareCsv, ErrorsNameTheLineAndTheStop)
{
    // The ticket and 151 fives make 152 values, one more than the ticket and 150 columns that a
    // row may hold.
    QByteArray tooManyValues = "a,1";
    for (int c = 1; c <= 151; ++c)
        tooManyValues += ",5";

    struct Case {
        const char *label;
        QByteArray input;
        // Counted from 1 in lines of the text, at the line where the row begins; 0 marks an error
        // about the table as a whole, such as no stops or too many.
        int line;
        QString message;
    };
    const Case cases[] = {
        {"name CP932 cannot hold", "朝凪駅前,1\n𠮷野家前,2\n", 2,
         u"stop 2 (\"𠮷野家前\"): the name has characters that Shift_JIS (CP932) cannot hold: 𠮷"_s},
        {"every such character listed once", "☃と☃と🚌,1\n", 1, u"cannot hold: ☃🚌"_s},
        {"invisible characters, named by code point", "朝凪駅前,1\n本\u200B町\uFEFF\u00AD葛\uFE0F,2\n", 2,
         u"stop 2 (\"本\u200B町\uFEFF\u00AD葛\uFE0F\"): the name has characters that Shift_JIS (CP932) "
         u"cannot "
         u"hold: [U+200B][U+FEFF][U+00AD][U+FE0F]"_s},
        {"ticket not a number", "a,1\nb,x\n", 2,
         u"stop 2 (\"b\"), ticket number: \"x\" is not a whole number"_s},
        {"fare out of range", "a,1,170,40000\n", 1, u"stop 1 (\"a\"), column 2: \"40000\""_s},
        {"fraction", "a,1,1.5\n", 1, u"column 1: \"1.5\" is not a whole number from -32768 to 32767"_s},
        {"full-width digits", "a,１\n", 1, u"ticket number: \"１\""_s},
        {"more than 150 columns", tooManyValues, 1, u"152 values after the name"_s},
        {"quote not closed", "a,1\n\"b,2\nc,3\n", 2, u"a quoted field is not closed"_s},
        {"text after a closing quote", "\"a\"b,1\n", 1, u"text after the closing quote"_s},
        {"line count goes on inside quotes", "\"a\nb\",1\nc,x\n", 3, u"stop 2 (\"c\")"_s},
        {"saved as Shift_JIS", "a,1\n\x89\x77\x91\x4F,2\n", 2, u"not UTF-8"_s},
        {"empty", "", 0, u"the file holds no stops"_s},
        {"only comments", "# stops\n\n", 0, u"the file holds no stops"_s},
        {"more than 301 stops", rows(302), 0, u"302 stops; a fare file holds at most 301"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const FareCsv table = parseFareCsv(c.input);
        ASSERT_FALSE(table.ok());
        EXPECT_EQ(table.errors[0].line, c.line) << show(table);
        EXPECT_TRUE(table.errors[0].text.contains(c.message)) << show(table);
    }

    EXPECT_TRUE(parseFareCsv(rows(301)).ok());
}

TEST(FareCsv, ListsEveryErrorUpToALimit)
{
    const FareCsv two = parseFareCsv("a,x\nb,1\nc,y\n");
    ASSERT_EQ(two.errors.size(), 2u);
    EXPECT_EQ(two.errors[0].line, 1);
    EXPECT_EQ(two.errors[1].line, 3);

    QByteArray many;
    // 100 must stay above kMaxListedErrors, or the cap is not reached. The one entry beyond the
    // cap is the closing message that says where reading stopped.
    for (int i = 0; i < 100; ++i)
        many += "a,x\n";
    const FareCsv capped = parseFareCsv(many);
    ASSERT_EQ(capped.errors.size(), size_t(kMaxListedErrors) + 1);
    EXPECT_TRUE(capped.errors.back().text.contains(u"stopped after"));
}
