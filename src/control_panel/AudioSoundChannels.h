#pragma once

#include "audio/MediaSoundChannels.h"
#include "control_panel/ControlPanelPorts.h"

namespace control_panel {

// The program's sound channels behind the control panel's SoundChannels port.
class AudioSoundChannels : public SoundChannels {
public:
    explicit AudioSoundChannels(audio::MediaSoundChannels &channels) : m_channels(channels) {}

    void PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs) override
    {
        m_channels.PlaySnd(path, channel, wait, pauseMs);
    }
    void CloseAllSnd() override { m_channels.CloseAllSnd(); }

private:
    audio::MediaSoundChannels &m_channels;
};

} // namespace control_panel
