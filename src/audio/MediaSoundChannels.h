#pragma once

#include "audio/ModuleSoundBackend.h"
#include "audio/SoundChannels.h"
#include "core/time/SystemClock.h"

// The program's four sound channels on Qt Multimedia, named after the program ("K27S1" …).
namespace audio {

class MediaSoundChannels : public core::SoundPlayer {
public:
    explicit MediaSoundChannels(const QString &baseName = programBaseName())
        : m_channels(m_backend, baseName, m_clock)
    {
    }

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        m_channels.PlaySnd(path, channel, wait, pauseMs);
    }
    void CloseAllSnd() { m_channels.CloseAllSnd(); }

private:
    ModuleSoundBackend m_backend;
    core::SystemClock m_clock;
    SoundChannels m_channels;
};

} // namespace audio
