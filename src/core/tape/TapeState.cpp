/*
 * Keeps a 1-based position on the loaded lines, with 0 standing before the first, and picks the
 * sound and channel for a move. next() and back() give the number of the line reached, which the
 * flag and text lookups take; these go through entry(), so a number outside the tape yields zero
 * or an empty text.
 */
#include "core/tape/TapeState.h"

#include "core/route/RoutePorts.h"

namespace core {

void TapeState::replace(std::vector<TapeEntry> entries)
{
    m_entries = std::move(entries);
    m_pos = 0;
}

std::optional<int> TapeState::next()
{
    // With three lines, a move on from 3 reaches 4, is set back to 3 and reports nothing.
    ++m_pos;
    if (m_pos > TapeCount()) {
        m_pos = TapeCount();
        return std::nullopt;
    }
    return m_pos;
}

std::optional<int> TapeState::back()
{
    --m_pos;
    if (m_pos < 1) {
        m_pos = 1;
        return std::nullopt;
    }
    return m_pos;
}

const TapeEntry *TapeState::entry(int pos) const
{
    if (pos < 1 || pos > TapeCount())
        return nullptr;
    return &m_entries[size_t(pos - 1)];
}

std::int16_t TapeState::soundFlag(int pos) const
{
    const TapeEntry *e = entry(pos);
    return e ? e->SoundFlag : 0;
}

std::int16_t TapeState::stepFlag(int pos) const
{
    const TapeEntry *e = entry(pos);
    return e ? e->StepFlag : 0;
}

QString TapeState::text(int pos) const
{
    const TapeEntry *e = entry(pos);
    return e ? e->Text : QString();
}

std::optional<QString> preAnnouncementSound(const Options &options, TapeDirection direction,
                                            std::int16_t soundFlag)
{
    // The rule is tested before the flag, so even flag 0 gives a sound here.
    if (direction == TapeDirection::Next && options.tapeSoundRule == TapeSoundRule::Always)
        return options.tapeSound;
    if (soundFlag >= 1 && soundFlag <= kSoundChoices)
        return options.tapeFlagSounds[size_t(soundFlag - 1)];
    return std::nullopt;
}

QString preAnnouncementChannel(TapeDirection direction)
{
    return direction == TapeDirection::Next ? channel::S3 : channel::S2;
}

} // namespace core
