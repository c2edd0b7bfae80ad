/*
 * Checks the demo route's fare table, the files built from it and its sounds. The fare table is
 * parsed from CSV and judged stop by stop, then written again to compare with the built file. The
 * announcements are walked beside the same stops, one stop forward for each entry that steps.
 */
#include "k27-fare/FareCheck.h"
#include "k27-fare/FareCsv.h"

#include "core/route/FareFile.h"
#include "core/tape/TapeFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace fare_tool;
using namespace Qt::StringLiterals;

// The demo route is what a first run shows, so its data must behave like a real route's.
namespace {

// A file that cannot be opened gives an empty array, so the caller meets it as missing contents,
// not as an open error.
QByteArray demoFile(const char *name)
{
    QFile file(QStringLiteral(K27_DEMO_DIR "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray builtDemoFile(const char *name)
{
    QFile file(QStringLiteral(K27_BUILT_DEMO_DIR "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Column 0 holds the ticket number issued at a stop, columns 1 to 40 the fare for each ticket, and
// column 41 the step sound.
constexpr int kStepSoundColumn = 41;
constexpr int kBaseFare = 170;

} // namespace

TEST(DemoRoute, IsARealFareTable)
{
    const FareCsv table = parseFareCsv(demoFile("12.csv"));
    ASSERT_TRUE(table.ok());
    const auto &stops = table.records;
    ASSERT_GE(stops.size(), 25u);
    ASSERT_LE(stops.size(), 30u);

    const FareCheck check = checkFareFile(core::writeFareFile(stops));
    EXPECT_TRUE(check.ok()) << check.problems.join(u'\n').toStdString();
    EXPECT_EQ(check.largestSection, int(stops.size()) - 1);

    std::set<int> tickets;
    std::vector<size_t> issuedAt(41, 0); // the first stop that issues each ticket number
    int longNames = 0;
    bool parenthesisAndLongVowel = false;
    for (size_t s = 0; s < stops.size(); ++s) {
        const core::StopRecord &stop = stops[s];
        SCOPED_TRACE(stop.Name.toStdString());
        const int ticket = stop.Column[0];
        // These two checks end the test on failure because ticket is used as an index into the 41
        // entries of issuedAt.
        ASSERT_GE(ticket, 1);
        ASSERT_LE(ticket, 40);
        // Ticket numbers start at 1, then stay or rise by one: 1, 1, 2, 3 passes and 1, 3 does
        // not.
        if (s == 0)
            EXPECT_EQ(ticket, 1);
        else
            EXPECT_TRUE(ticket == stops[s - 1].Column[0] || ticket == stops[s - 1].Column[0] + 1);
        // insert() reports true only for a new number, so a later stop with the same ticket does
        // not move its entry. The fare loop below reads the entry, so it must be set first.
        if (tickets.insert(ticket).second)
            issuedAt[size_t(ticket)] = s;

        for (int n = 1; n <= 40; ++n) {
            const int fare = stop.Column[size_t(n)];
            if (n > ticket) {
                EXPECT_EQ(fare, 0) << "ticket " << n << " is not issued yet";
                continue;
            }
            EXPECT_GE(fare, kBaseFare) << n;
            EXPECT_EQ(fare % 10, 0) << n;
            // At stop 0 each entry of issuedAt is still 0, so this branch is taken and stops[s -
            // 1] is not read there.
            if (s == issuedAt[size_t(n)]) {
                EXPECT_EQ(fare, kBaseFare) << n;
            } else {
                EXPECT_GE(fare, stops[s - 1].Column[size_t(n)]) << n; // rises with the distance
            }
            if (n > 1) {
                EXPECT_LE(fare, stop.Column[size_t(n - 1)]) << n; // boarded later, pays less
            }
        }
        const int step = stop.Column[kStepSoundColumn];
        EXPECT_TRUE(step >= 1 && step <= 3) << step;
        longNames += stop.Name.size() >= 7;
        // Both characters must occur in the same name; two stops with one each do not count.
        parenthesisAndLongVowel |= stop.Name.contains(u'（') && stop.Name.contains(u'ー');
        EXPECT_TRUE(unencodableCharacters(stop.Name).isEmpty());
    }
    EXPECT_LT(tickets.size(), stops.size()) << "some stops share a ticket number";
    EXPECT_GE(longNames, 3);
    EXPECT_TRUE(parenthesisAndLongVowel);
    // With a base fare of 170, the first ticket must cost more than 510 at the last stop.
    EXPECT_GT(stops.back().Column[1], 3 * kBaseFare) << "the fare rises along the route";
}

TEST(DemoRoute, BuiltFilesReadAsK27ReadsThem)
{
    const FareCsv table = parseFareCsv(demoFile("12.csv"));
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(builtDemoFile("12.hy3"), core::writeFareFile(table.records));

    const QByteArray tapeBytes = builtDemoFile("12tp.csv");
    EXPECT_FALSE(tapeBytes.startsWith("\xEF\xBB\xBF")) << "the announcement file is CP932";
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(tapeBytes.count("\r\n"), tapeBytes.count('\n'));
    const core::TapeRead tape = core::readTapeFile(tapeBytes);
    ASSERT_TRUE(tape.ok()) << tape.error.toStdString();
    // Line feeds are counted, so the last line of the UTF-8 source must end with one too.
    ASSERT_EQ(tape.entries.size(), size_t(QString::fromUtf8(demoFile("12tp-utf8.csv")).count(u'\n')));

    // Each step moves the display onto the stop its line announces, and the steps reach the last stop.
    size_t stop = 0;
    for (const core::TapeEntry &entry : tape.entries) {
        SCOPED_TRACE(entry.Text.toStdString());
        EXPECT_FALSE(entry.Text.contains(u'?'));
        EXPECT_TRUE(entry.SoundFlag >= 1 && entry.SoundFlag <= 3);
        if (entry.StepFlag == 1) {
            ++stop;
            // Stops the test before an extra step could index past the last stop.
            ASSERT_LT(stop, table.records.size());
            // stop has already moved on, so it is the stop being announced. With 25 stops, index
            // 24 is the last and its text must also carry the terminus word.
            EXPECT_TRUE(entry.Text.contains(u"次は、"_s +
                                            (stop + 1 == table.records.size() ? u"終点、"_s : QString()) +
                                            table.records[stop].Name + u"です。"_s));
        }
    }
    EXPECT_EQ(stop, table.records.size() - 1);
}

TEST(DemoRoute, SoundsAreWhatTheirNamesSay)
{
    EXPECT_TRUE(demoFile("chime.wav").startsWith("RIFF"));
    // Bytes 4 to 7 of a RIFF file hold its size, so the form type starts at byte 8.
    EXPECT_EQ(demoFile("chime.wav").mid(8, 4), "WAVE");
    EXPECT_EQ(demoFile("click.wav").mid(8, 4), "WAVE");
    const QByteArray mp3 = demoFile("step.mp3");
    ASSERT_GE(mp3.size(), 2);
    // Without an ID3 tag an MP3 starts with a frame, whose sync is eleven set bits: the whole
    // first byte and the top three bits of the second.
    EXPECT_TRUE(mp3.startsWith("ID3") || (uchar(mp3[0]) == 0xFF && (uchar(mp3[1]) & 0xE0) == 0xE0));
    EXPECT_TRUE(demoFile("melody.mid").startsWith("MThd"));
}
