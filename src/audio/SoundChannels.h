#pragma once

#include "core/route/RoutePorts.h"

#include <QString>

#include <optional>

// The four sound channels "S1" … "S4": one sound per channel, close before open, waited and
// unwaited play. What is sent when lives here; the device behind it is a SoundBackend.
namespace audio {

// The device type of the open command, from the file's ending.
enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

// The last three characters of the path, upper-cased and trimmed: "WAV", "MP3" or "MID";
// anything else is not played ("chime.wave" and "tune.midi" are not, "soundmp3" is MP3).
std::optional<DeviceType> deviceTypeFor(const QString &path);

// A device that can open a file under an alias, play it from the start, stop and close it.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void close(const QString &alias) = 0;
    // False when the file cannot be opened; the alias then stays closed.
    virtual bool open(const QString &path, DeviceType type, const QString &alias) = 0;
    // From the start; returns when the sound has ended (or could not be played).
    virtual void playToEnd(const QString &alias) = 0;
    virtual void stop(const QString &alias) = 0;
    // From the start; returns at once while the sound goes on.
    virtual void play(const QString &alias) = 0;
};

class SoundChannels : public core::SoundPlayer {
public:
    // `baseName` names the aliases ("K27" → "K27S1" …); `clock` pauses after a waited sound.
    SoundChannels(SoundBackend &backend, QString baseName, core::Clock &clock);

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override;
    void CloseAllSnd();

    QString alias(const QString &channel) const { return m_baseName + channel; }

private:
    SoundBackend &m_backend;
    QString m_baseName;
    core::Clock &m_clock;
};

} // namespace audio
