#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The audio device's whole life (the SDL audio driver, the device, the stream at the sound server)
// on a thread of its own. The server is not ours: it starts late, stalls, dies and restarts, and any
// call into it may wait as long. So the caller never waits here: it says that sound is wanted, and
// the thread opens, closes and reopens as the server allows. While nothing plays for a while the
// stream is closed, so the server's sink can suspend and nothing here wakes the machine.
namespace audio {

class AudioDevice {
public:
    // Fills `frames` stereo frames at PcmSound::kRate; true when a voice was heard in them. Called on
    // the driver's audio thread.
    using Render = std::function<bool(std::int16_t *out, int frames)>;
    // Told on the device's thread when usable() or latencyMs() changed.
    using Changed = std::function<void()>;

    // 512 frames at 44.1 kHz: about 12 ms a block.
    static constexpr int kBlockFrames = 512;
    // Without sound for this long, the stream is closed; the next sound opens it again (a few ms).
    static constexpr int kIdleCloseMs = 3000;
    // With no server or card to open, another try this often: a server that appears is found.
    static constexpr int kRetryMs = 1500;

    AudioDevice(Render render, Changed changed);
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    // Sound is about to play: the device is opened if it is closed, and kept open. Returns at once.
    void want();
    // The device asked for nothing for too long: it is closed and opened afresh, in the background.
    void reopen();

    // False from a failed opening (no server, no card) until one succeeds: sounds then last their
    // length in silence. True while the device is open or can be opened when wanted.
    bool usable() const { return m_shared->usable.load(); }
    // How long ago the device last asked for samples, in ms; very long when it never did.
    qint64 sinceRenderMs() const;
    // From the mixing of a sample to its being heard: the block being mixed and the one the server holds.
    int latencyMs() const { return m_shared->latencyMs.load(); }
    // The driver that opened the device last ("pulseaudio", "pipewire", "alsa"), for tests.
    const char *driver() const { return m_shared->driver.load(); }
    // Times the device was opened (for tests and the benchmark).
    int opens() const { return m_shared->opens.load(); }

    static qint64 nowMs();

private:
    // What the driver's audio thread reaches: kept alive by the device's thread, which may outlive
    // this object when the server holds it at exit.
    struct Shared {
        std::mutex renderMutex;
        Render render;
        Changed changed;
        std::atomic<bool> usable{true};
        std::atomic<int> latencyMs{0};
        std::atomic<qint64> lastRenderMs{-1};
        std::atomic<qint64> lastSoundMs{-1};
        std::atomic<const char *> driver{nullptr};
        std::atomic<int> opens{0};

        std::mutex mutex;
        std::condition_variable wake;
        bool wanted = false;
        bool reopen = false;
        bool quit = false;
        bool finished = false;
    };
    class Thread;

    std::shared_ptr<Shared> m_shared;
};

} // namespace audio
