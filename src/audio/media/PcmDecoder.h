#pragma once

#include "audio/SoundBackend.h"
#include "audio/media/PcmSound.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Reads a sound file to PCM in the engine's format: a plain WAV file itself, other WAV files (and
// whatever else libsndfile reads) through libsndfile, MP3 through libmpg123, MIDI rendered by libfluidsynth
// with a General MIDI sound font. A file is read piece by piece, so that one too long to keep can be played
// as it is read.
namespace audio {

struct Decoded {
    PcmPtr sound;  // null on failure
    QString error; // why, on failure
};

struct SoundFontPlaces;

// Samples as a file holds them, at its own rate and channel count: a spoken line kept so is mono at
// the rate it was made, less than half the engine's format.
struct NativePcm {
    int channels = 1;
    int rate = PcmSound::kRate;
    std::vector<std::int16_t> samples; // interleaved
    std::int64_t frames() const { return std::int64_t(samples.size()) / channels; }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};
using NativePtr = std::shared_ptr<const NativePcm>;

class PcmReader {
public:
    virtual ~PcmReader();

    // The file's reader, or null with `error` saying why it cannot be played. `type` is the device
    // type the file's ending chose; WAV and MP3 are told apart by the content, as the platform's
    // own players do.
    // MIDI is rendered with the first General MIDI sound font in `fonts`, the system's when null.
    static std::unique_ptr<PcmReader> open(const QString &path, DeviceType type, QString &error,
                                           const SoundFontPlaces *fonts = nullptr);

    // Reads samples kept in memory, into the engine's format.
    static std::unique_ptr<PcmReader> fromMemory(NativePtr pcm);
    // The whole of a file libsndfile reads (WAV), as the file holds it; null with `error` on failure.
    static std::shared_ptr<NativePcm> readNativeFile(const QString &path, QString &error);
    // The same file from its frame `from` on, faded in over its first `fadeInFrames`, into the
    // engine's format as it is read; null with `error` on failure.
    static std::unique_ptr<PcmReader> openFrom(const QString &path, std::int64_t from,
                                               std::int64_t fadeInFrames, QString &error);

    // Frames at the engine's rate the file holds, as far as its header tells; -1 when it does not.
    std::int64_t frames() const;
    // Of the pieces read: 1 for a mono file, else PcmSound::kChannels.
    int channels() const { return m_channels == 1 ? 1 : PcmSound::kChannels; }
    // The next piece, up to `frames` frames; null at the end of the file or when reading failed
    // (then error() says why).
    PcmPtr read(std::int64_t frames);
    const QString &error() const { return m_error; }

protected:
    PcmReader() = default;
    // Up to `frames` interleaved frames of the file's own channels and rate; 0 at the end, -1 on error.
    virtual std::int64_t readNative(std::int16_t *out, std::int64_t frames) = 0;
    virtual std::int64_t nativeFrames() const { return -1; }
    // Goes to the frame, before anything is read; false (m_error says why) when it cannot.
    virtual bool seekNative(std::int64_t) { return false; }
    // Set by the opening code.
    int m_channels = 0;
    int m_rate = 0;
    QString m_error;

private:
    bool startConversion();
    PcmPtr convert(const std::vector<std::int16_t> &samples, bool last);

    struct Converter;
    std::unique_ptr<Converter> m_converter; // only when the rate differs from the engine's
    bool m_ended = false;
    std::int64_t m_fadeInFrames = 0;
    std::int64_t m_framesRead = 0;
};

// The whole file in memory, up to kMaxSoundSeconds (a channel's next sound cuts it anyway).
Decoded decodeFile(const QString &path, DeviceType type, const SoundFontPlaces *fonts = nullptr);
inline constexpr int kMaxSoundSeconds = 600;

// Where General MIDI sound fonts are looked for: fluidsynth's own default first, then the folders
// in order, in each default-GM.sf2 / .sf3 first and then any other sound font.
struct SoundFontPlaces {
    QString fluidsynthDefault;
    QStringList folders;
};
SoundFontPlaces systemSoundFontPlaces();
QString findSoundFont(const SoundFontPlaces &places);
// The first font of `places`, said on standard error when it is not the one said last; empty when
// there is none.
QString generalMidiSoundFont(const SoundFontPlaces &places);

} // namespace audio
