/*
 * Simulates a tape by a position and a list of step flags, with no files read. Loading puts the
 * position at 0, before the first line; moves then keep it within the lines, numbered from 1.
 * Moves, stops and frame changes go to a log owned by the caller, which can be shared with other
 * fakes to check their common order.
 */
#pragma once

#include "core/tape/TapePlayer.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace support {

// A tape of lines with the given step flags. Moves log the position reached ("TapeNext 2"); the
// frame and its buttons are as `available` says.
class RecordingTape : public core::TapePlayer {
public:
    explicit RecordingTape(QStringList &log) : m_log(log) {}
    void LoadTape(const QString &, const QString &) override { pos = 0; }
    void InitTape() override {}
    bool TapeAvailable() const override { return available; }
    void TapeNext() override
    {
        // Stops at the last line: with three flags, a move from 3 logs "TapeNext 3" again.
        pos = std::min(pos + 1, int(stepFlags.size()));
        m_log << QStringLiteral("TapeNext %1").arg(pos);
    }
    void TapeBack() override
    {
        // Never returns to 0; a step back from 0 or 1 gives 1.
        pos = std::max(pos - 1, 1);
        m_log << QStringLiteral("TapeBack %1").arg(pos);
    }
    int GetTapePos() const override { return pos; }
    std::int16_t GetTapeStepFlag(int p) const override
    {
        // Positions outside the tape, including 0 before the first move, have flag 0.
        return p >= 1 && p <= int(stepFlags.size()) ? stepFlags[size_t(p - 1)] : 0;
    }
    QString GetTapeText(int p) const override
    {
        return p >= 1 ? QStringLiteral("line %1").arg(p) : QString();
    }
    bool frameEnabled() const override { return available; }
    bool buttonsEnabled() const override { return available; }
    void StopTape() override { m_log << QStringLiteral("StopTape"); }
    void ShowTapeAdjust(QWidget *) override {}
    void ReleaseTape() override {}
    void setFrameEnabled(bool enabled) override { m_log << QStringLiteral("tapeFrame %1").arg(int(enabled)); }

    std::vector<std::int16_t> stepFlags;
    int pos = 0;
    bool available = true;

private:
    // A reference, so the list must outlive the tape.
    QStringList &m_log;
};

} // namespace support
