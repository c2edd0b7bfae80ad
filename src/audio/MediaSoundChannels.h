#pragma once

#include "audio/ModuleSoundBackend.h"
#include "audio/SoundChannels.h"
#include "core/options/Options.h"
#include "core/time/SystemClock.h"

// The program's four sound channels on the sound engine of the media module, named after the
// program ("K27S1" …).
namespace audio {

class MediaSoundChannels : public core::SoundPlayer {
public:
    explicit MediaSoundChannels(const QString &baseName = programBaseName())
        : m_channels(m_backend, baseName, m_clock)
    {
    }
    // With the options, whose sounds are decoded ahead once the first sound has been played.
    explicit MediaSoundChannels(const core::Options &options) : MediaSoundChannels() { m_options = &options; }

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        m_channels.PlaySnd(path, channel, wait, pauseMs);
        prepareTheOptionsSounds();
    }
    void CloseAllSnd() { m_channels.CloseAllSnd(); }

private:
    void prepareTheOptionsSounds()
    {
        // Not before the first sound has loaded the sound engine: a hint does not load it.
        if (!m_options || !m_backend.loaded())
            return;
        QStringList sounds;
        for (const QString &sound : core::soundFiles(*m_options))
            if (!sound.isEmpty() && !sounds.contains(sound))
                sounds << sound;
        // Each set of sounds once, as the options name them (a file changed since is decoded afresh
        // when it is played).
        if (sounds == m_prepared)
            return;
        m_prepared = sounds;
        m_channels.prepare(sounds);
    }

    const core::Options *m_options = nullptr;
    QStringList m_prepared;
    ModuleSoundBackend m_backend;
    core::SystemClock m_clock;
    SoundChannels m_channels;
};

} // namespace audio
