#pragma once

#include "audio/SoundBackend.h"

#include <memory>

// The sound channels' device from the media module, which is loaded when the first sound is
// opened: nothing is played at start-up, and most runs close channels that were never opened.
namespace audio {

class ModuleSoundBackend : public SoundBackend {
public:
    ModuleSoundBackend();
    ~ModuleSoundBackend() override;

    void close(const QString &alias) override;
    // False, as for a file that cannot be played, when the module cannot be loaded.
    bool open(const QString &path, DeviceType type, const QString &alias) override;
    void playToEnd(const QString &alias) override;
    void stop(const QString &alias) override;
    void play(const QString &alias) override;
    bool loaded() const { return m_backend != nullptr; }
    // Only once the module is loaded: a hint does not load it.
    void prepare(const QList<std::pair<QString, DeviceType>> &files) override;
    void setProblemHandler(ProblemHandler handler) override;

private:
    // Until the first open nothing is open, so the other calls have nothing to do.
    std::unique_ptr<SoundBackend> m_backend;
    ProblemHandler m_problems;
};

} // namespace audio
