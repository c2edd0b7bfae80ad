/*
 * Feeds byte arrays to the tape reader and compares the entries that come back, or the refusal of
 * the whole load. A table of cases runs through one loop, and each case carries its own bytes and
 * expected result, so nothing is shared between them. The texts are encoded as CP932 unless a case
 * builds its bytes itself, as the one with a UTF-8 byte-order mark does. A separate test pins down
 * how items that run across line ends meet the count of lines.
 */
#include "core/tape/TapeFile.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using core::TapeEntry;

struct Case {
    const char *name;
    QByteArray bytes;
    std::optional<std::vector<TapeEntry>> expected; // nothing = the load fails
};

// The length is not passed, so the text ends at its first null character and a case cannot contain
// one.
QByteArray cp932(const char16_t *text)
{
    return core::text::encodeCp932(QString::fromUtf16(text));
}

TapeEntry entry(const char16_t *text, std::int16_t step, std::int16_t sound)
{
    return TapeEntry{QString::fromUtf16(text), step, sound};
}

std::vector<Case> cases()
{
    using V = std::vector<TapeEntry>;
    // Items fill text, step and sound in that order, and an empty number reads as 0: "a,1," gives
    // step 1 and sound 0. The flags are 16-bit, so 32768 fails the load instead of wrapping to
    // -32768. "a,1,2,b,0,0" also fails: it holds two full records on a single line.
    return {
        {"three lines", cp932(u"次は市役所前です,0,1\r\n\"次は駅前\",1,2\r\n終点です,0,0\r\n"),
         V{entry(u"次は市役所前です", 0, 1), entry(u"次は駅前", 1, 2), entry(u"終点です", 0, 0)}},
        {"quoted text keeps its comma", cp932(u"\"次は, 市役所前\",1,3\r\n"),
         V{entry(u"次は, 市役所前", 1, 3)}},
        {"the Japanese comma never separates", cp932(u"次は、市役所前です,0,2\r\n"),
         V{entry(u"次は、市役所前です", 0, 2)}},
        {"empty items", cp932(u",,\r\n"), V{entry(u"", 0, 0)}},
        {"leading blanks are skipped", cp932(u"  \t駅前,  1,   2\r\n"), V{entry(u"駅前", 1, 2)}},
        {"last line without a line end", cp932(u"a,1,2\r\nb,0,3"), V{entry(u"a", 1, 2), entry(u"b", 0, 3)}},
        {"trailing comma opens an empty number", cp932(u"a,1,"), V{entry(u"a", 1, 0)}},
        {"16-bit limits", cp932(u"a,-32768,32767\r\n"), V{entry(u"a", -32768, 32767)}},
        {"LF line ends", cp932(u"a,1,0\nb,0,1\n"), V{entry(u"a", 1, 0), entry(u"b", 0, 1)}},
        {"blank lines at the end are ignored", cp932(u"a,1,0\r\n\r\n  \r\n"), V{entry(u"a", 1, 0)}},
        {"UTF-8 with a byte-order mark",
         QByteArray("\xEF\xBB\xBF") + QString::fromUtf16(u"発車します,0,1\r\n").toUtf8(),
         V{entry(u"発車します", 0, 1)}},
        {"text after the closing quote is dropped", cp932(u"\"駅前\"です,1,1\r\n"), V{entry(u"駅前", 1, 1)}},
        {"step flag above 32767", cp932(u"a,32768,0\r\n"), std::nullopt},
        {"sound flag below -32768", cp932(u"a,0,-32769\r\n"), std::nullopt},
        {"a flag that is not a number", cp932(u"a,x,0\r\n"), std::nullopt},
        {"incomplete last line", cp932(u"a,1,2\r\nb,1\r\n"), std::nullopt},
        {"more records than lines", cp932(u"a,1,2,b,0,0\r\n"), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
        {"only blank lines", cp932(u"\r\n\r\n"), std::nullopt},
    };
}

TEST(TapeFile, ReadsItemsByTheTable)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const core::TapeRead read = core::readTapeFile(c.bytes);
        // A failed load must hand back no entries, even when some records were good: in
        // "incomplete last line" the record a,1,2 is complete, yet the result is empty.
        if (!c.expected) {
            EXPECT_FALSE(read.ok());
            EXPECT_TRUE(read.entries.empty());
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        // The sizes must match before the loop below indexes both vectors. A failed ASSERT leaves
        // the whole test, so the cases after it do not run, while a failed EXPECT lets them go on.
        ASSERT_EQ(read.entries.size(), c.expected->size());
        for (size_t i = 0; i < read.entries.size(); ++i) {
            EXPECT_EQ(read.entries[i].Text, (*c.expected)[i].Text) << "entry " << i + 1;
            EXPECT_EQ(read.entries[i].StepFlag, (*c.expected)[i].StepFlag) << "entry " << i + 1;
            EXPECT_EQ(read.entries[i].SoundFlag, (*c.expected)[i].SoundFlag) << "entry " << i + 1;
        }
    }
}

// A line of six items fills two records while the count follows the lines: the last entries
// stay empty, as the count of lines sized the tape.
TEST(TapeFile, EntriesFollowTheLineCount)
{
    // Two lines make two entries, but there are only three items. The first entry takes "a" and 1
    // from the first line and its sound flag 2 from the second, which leaves nothing for the
    // second entry.
    const core::TapeRead read = core::readTapeFile(cp932(u"a,1\r\n2\r\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].Text, u"a");
    EXPECT_EQ(read.entries[0].SoundFlag, 2);
    EXPECT_TRUE(read.entries[1].Text.isEmpty());
}

} // namespace
