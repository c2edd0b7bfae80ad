/*
 * Moves a position through a small numbered tape and checks the reported line, the flags read at a
 * position, and the sound and channel picked for an announcement. Positions count from 1, and 0
 * means that the tape is loaded but no line has been reached. Each test builds its own tape, so
 * the order of calls matters only within a test.
 */
#include "core/tape/TapeState.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using core::TapeDirection;

// The sound flag equals the line number and only the last line has step flag 1, so a flag read
// from the wrong line shows up as a wrong number.
core::TapeState tapeOf(int lines)
{
    std::vector<core::TapeEntry> entries;
    for (int i = 1; i <= lines; ++i)
        entries.push_back({QString::number(i), std::int16_t(i == lines ? 1 : 0), std::int16_t(i)});
    core::TapeState tape;
    tape.replace(std::move(entries));
    return tape;
}

TEST(TapeState, NextStopsOnTheLastLine)
{
    core::TapeState tape = tapeOf(3);
    EXPECT_EQ(tape.next(), 1);
    EXPECT_EQ(tape.next(), 2);
    EXPECT_EQ(tape.next(), 3);
    // At the end there is no new line to report, but the position stays on 3, so the flags of the
    // last line can still be read.
    EXPECT_EQ(tape.next(), std::nullopt);
    EXPECT_EQ(tape.TapePos(), 3);
    EXPECT_EQ(tape.stepFlag(tape.TapePos()), 1); // the step still follows at the end
}

TEST(TapeState, BackRightAfterLoadingSetsTheFirstLineSilently)
{
    core::TapeState tape = tapeOf(3);
    EXPECT_EQ(tape.back(), std::nullopt);
    EXPECT_EQ(tape.TapePos(), 1);
    EXPECT_EQ(tape.next(), 2);
    EXPECT_EQ(tape.back(), 1);
    EXPECT_EQ(tape.back(), std::nullopt);
}

TEST(TapeState, ReplacingStartsBeforeTheFirstLine)
{
    core::TapeState tape = tapeOf(5);
    tape.next();
    tape.next();
    // The old position 2 would also be valid on the new two-line tape, so the 0 below shows a real
    // reset and not a cut to the new length.
    tape.replace(std::vector<core::TapeEntry>(2));
    EXPECT_EQ(tape.TapeCount(), 2);
    EXPECT_EQ(tape.TapePos(), 0);
}

TEST(TapeState, FlagsOutsideTheTapeAreZero)
{
    const core::TapeState tape = tapeOf(2);
    EXPECT_EQ(tape.soundFlag(0), 0);
    EXPECT_EQ(tape.soundFlag(2), 2);
    EXPECT_EQ(tape.stepFlag(3), 0);
    EXPECT_EQ(tape.stepFlag(-1), 0);
}

TEST(TapeState, PreAnnouncementSoundByOptionAndFlag)
{
    core::Options options;
    options.tapeSound = u"s3.wav"_s;
    options.tapeFlagSounds = {u"s4.wav"_s, u"s5.wav"_s, u"s6.wav"_s};
    struct Row {
        int option2Tape;
        TapeDirection direction;
        std::int16_t flag;
        std::optional<QString> sound;
    };
    // When the flag decides, it counts from 1 into the three flag sounds: flag 1 gives s4.wav and
    // flag 3 gives s6.wav. Flags 0, 4 and -1 fall outside the list and give no sound.
    const Row rows[] = {
        {0, TapeDirection::Next, 0, u"s3.wav"_s}, // Option2(2): always txtSelectSound(3)
        {0, TapeDirection::Next, 2, u"s3.wav"_s},
        {0, TapeDirection::Back, 2, u"s5.wav"_s}, // "戻し" goes by the flag only
        {0, TapeDirection::Back, 0, std::nullopt},
        {1, TapeDirection::Next, 1, u"s4.wav"_s},
        {1, TapeDirection::Next, 3, u"s6.wav"_s},
        {1, TapeDirection::Next, 4, std::nullopt},
        {1, TapeDirection::Back, -1, std::nullopt},
    };
    for (const Row &row : rows) {
        options.tapeSoundRule = core::TapeSoundRule(row.option2Tape);
        EXPECT_EQ(core::preAnnouncementSound(options, row.direction, row.flag), row.sound)
            << "Option2Tape " << row.option2Tape << " flag " << row.flag;
    }
    EXPECT_EQ(core::preAnnouncementChannel(TapeDirection::Next), u"S3");
    EXPECT_EQ(core::preAnnouncementChannel(TapeDirection::Back), u"S2");
}

} // namespace
