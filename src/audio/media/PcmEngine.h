#pragma once

#include "audio/media/AudioDevice.h"
#include "audio/media/PcmSound.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// Plays decoded sounds from memory on voices mixed into one stream of the audio device (SDL2 on
// PulseAudio or PipeWire here). The mixing runs on SDL's audio thread, so a busy window never
// starves it; a voice holds its sounds by reference, so nothing it plays can be freed under it. The
// device lives on a thread of its own (AudioDevice), so no call here waits on the sound server.
// Without an audio device a play lasts its length in silence, so waits behave the same.
//
// All calls come from the thread that made the engine; ended() is told there.
namespace audio {

class PcmEngine : public QObject {
    Q_OBJECT
public:
    enum class End { Played, Cut };
    static constexpr int kMaxVoices = 8;
    // This far beyond its expected end a play is over unless the device is still playing it; a device
    // that has asked for nothing for as long is taken as stuck and opened afresh.
    static constexpr int kStallMarginMs = 1500;

    PcmEngine();
    ~PcmEngine() override;

    // A voice of one's own (a sound channel, the speech); -1 when all are taken.
    int newVoice();

    // Plays `sound` on `voice` from its start, cutting what the voice played. The play's id.
    std::uint64_t play(int voice, PcmPtr sound);
    // Plays `sound` right after the voice's last sample, without a gap, as part of the same play;
    // starts a play when the voice is silent. The play's id.
    std::uint64_t append(int voice, PcmPtr sound);
    // Cuts the voice off at once.
    void stop(int voice);
    void setGain(int voice, float gain); // 0 … 1

    // From play() until the last sample has been heard or the play was cut.
    bool isPlaying(std::uint64_t id) const;
    // Whether sounds reach an audio device (or will, once it has opened).
    bool hasDevice() const { return m_device.usable(); }
    // From the mixing of the last sample to its being heard.
    int outputLatencyMs() const { return m_device.latencyMs(); }
    const AudioDevice &device() const { return m_device; }
    // Plays ended by the stall guard rather than by the device (for tests and the soak).
    int stalledPlays() const { return m_stalled; }

Q_SIGNALS:
    void ended(int voice, std::uint64_t id, audio::PcmEngine::End how);

private:
    struct Voice {
        // Read and changed by the audio thread, under m_mixMutex.
        std::vector<PcmPtr> parts;
        std::size_t part = 0;
        std::int64_t pos = 0; // frames into parts[part]
        std::uint64_t id = 0;
        int gainQ15 = 1 << 15;
        bool mixing = false;
        // The engine's thread only.
        bool used = false;
        std::uint64_t activeId = 0; // the play not yet told as ended
        qint64 endsAtMs = 0;        // expected end, on m_clock
        QTimer guard;
    };

    // The device is well when it asked for samples lately.
    bool deviceWell() const;
    void guardFired(int voice);
    void armGuard(int voice);
    void finish(int voice, std::uint64_t id, End how);
    void collect();
    bool mixedToEnd(int voice, std::uint64_t id);
    static std::int64_t framesLeft(const Voice &v); // under the device lock
    bool mix(std::int16_t *out, int frames);

    std::array<Voice, kMaxVoices> m_voices;
    std::mutex m_mixMutex;
    int m_stalled = 0;
    std::uint64_t m_nextId = 0;
    QElapsedTimer m_clock;
    std::vector<std::int32_t> m_accumulator; // audio thread

    // Plays whose last sample was mixed, handed from the audio thread.
    std::mutex m_doneMutex;
    std::vector<std::pair<int, std::uint64_t>> m_done;
    std::atomic<bool> m_collectPosted{false};

    // Last, so that it is gone before what its audio thread mixes from.
    AudioDevice m_device;
};

} // namespace audio
