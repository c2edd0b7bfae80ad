#pragma once

#include "audio/SoundBackend.h"
#include "audio/SoundProblems.h"
#include "core/route/RoutePorts.h"

#include <QString>
#include <QStringList>

#include <optional>

// The four sound channels "S1" … "S4": one sound per channel, close before open, waited and
// unwaited play. What is sent when lives here; the device behind it is a SoundBackend.
namespace audio {

// The last three characters of the path, upper-cased and trimmed: "WAV", "MP3" or "MID";
// anything else is not played ("chime.wave" and "tune.midi" are not, "soundmp3" is MP3).
std::optional<DeviceType> deviceTypeFor(const QString &path);

// The running program's file name without its extension ("K27"), which names the channels.
QString programBaseName();

class SoundChannels : public core::SoundPlayer {
public:
    // `baseName` names the aliases ("K27" → "K27S1" …); `clock` pauses after a waited sound.
    SoundChannels(SoundBackend &backend, QString baseName, core::Clock &clock);

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override;
    void CloseAllSnd() override;
    // The sound files likely to be played soon (the options' sounds): decoded ahead where the
    // device can, so that even their first play starts at once. Missing and unknown files are left out.
    void prepare(const QStringList &paths);

    QString alias(const QString &channel) const { return m_baseName + channel; }
    // Why the files played or prepared so far cannot be played.
    const SoundProblems &problems() const { return m_problems; }

private:
    SoundBackend &m_backend;
    QString m_baseName;
    core::Clock &m_clock;
    SoundProblems m_problems;
};

} // namespace audio
