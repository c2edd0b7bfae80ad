#pragma once

#include "audio/SoundBackend.h"
#include "audio/media/PcmSound.h"

#include <QByteArray>
#include <QString>

// Decodes a sound file's bytes once to PCM: WAV (and whatever else libsndfile reads) through
// libsndfile, MP3 through libmpg123, MIDI rendered by libfluidsynth with the installed General
// MIDI sound font.
namespace audio {

struct Decoded {
    PcmPtr sound;  // null on failure
    QString error; // why, on failure
};

// `type` is the device type the file's ending chose; WAV and MP3 are told apart by the content,
// as the platform's own players do.
Decoded decodeSound(const QByteArray &bytes, DeviceType type);

// Longest sound kept in memory; a longer one is cut here (a channel's next sound cuts it anyway).
inline constexpr int kMaxSoundSeconds = 600;

// The General MIDI sound font fluidsynth renders with, or empty when none is installed.
QString generalMidiSoundFont();

} // namespace audio
