#pragma once

#include "audio/ModuleSoundBackend.h"
#include "audio/SoundChannels.h"
#include "core/options/Options.h"
#include "core/settings/OptionFields.h"
#include "core/time/SystemClock.h"

// The program's four sound channels on the sound engine of the media module, named after the
// program ("K27S1" …).
namespace audio {

namespace detail {
// Made before the channels that play on them.
struct MediaDevice {
    ModuleSoundBackend backend;
    core::SystemClock clock;
};
} // namespace detail

class MediaSoundChannels : private detail::MediaDevice, public SoundChannels {
public:
    explicit MediaSoundChannels(const QString &baseName = programBaseName())
        : SoundChannels(backend, baseName, clock)
    {
    }
    // With the options, whose sounds are decoded ahead once the first sound has been played.
    explicit MediaSoundChannels(const core::Options &options) : MediaSoundChannels() { m_options = &options; }

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        SoundChannels::PlaySnd(path, channel, wait, pauseMs);
        prepareTheOptionsSounds();
    }

private:
    void prepareTheOptionsSounds()
    {
        // Not before the first sound has loaded the sound engine: a hint does not load it.
        if (!m_options || !backend.loaded())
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
        prepare(sounds);
    }

    const core::Options *m_options = nullptr;
    QStringList m_prepared;
};

} // namespace audio
