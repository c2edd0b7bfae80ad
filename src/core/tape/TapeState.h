#pragma once

#include "core/options/Options.h"
#include "core/tape/TapeFile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The position on the announcement tape and what a move onto a line plays.
namespace core {

class TapeState {
public:
    // A newly loaded tape: positioned before its first line.
    void replace(std::vector<TapeEntry> entries);

    int TapePos() const { return m_pos; }
    int TapeCount() const { return int(m_entries.size()); }

    // "送り" and "戻し": the line to announce, or nothing when the move stopped at an end
    // (the position then stays on the last or the first line).
    std::optional<int> next();
    std::optional<int> back();

    // 0 when pos is outside 1 … TapeCount.
    std::int16_t soundFlag(int pos) const;
    std::int16_t stepFlag(int pos) const;
    QString text(int pos) const;

private:
    const TapeEntry *entry(int pos) const;

    std::vector<TapeEntry> m_entries;
    int m_pos = 0;
};

enum class TapeDirection { Next, Back };

// The pre-announcement sound for a move onto a line with `soundFlag`, read from the options at the
// moment of the move; nothing for a silent move. "送り" may always play the one sound (the rule
// Always); "戻し" goes by the flag only.
std::optional<QString> preAnnouncementSound(const Options &options, TapeDirection direction,
                                            std::int16_t soundFlag);

// The channel of that sound: "送り" on S3, "戻し" on S2 (the step sound's channel).
QString preAnnouncementChannel(TapeDirection direction);

// Speech waits until the sound has ended.
inline bool waitsForPreAnnouncementSound(const Options &options)
{
    return options.tapeSoundTiming == SoundTiming::WaitForEnd;
}

} // namespace core
