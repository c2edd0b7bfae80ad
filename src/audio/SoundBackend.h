#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The device behind the sound channels, apart so that the media module can implement it without
// the rest of the audio code.
namespace audio {

// The device type of the open command, from the file's ending.
enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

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
    // Files likely to be opened soon: a device may make them ready in the background. A hint.
    virtual void prepare(const QList<std::pair<QString, DeviceType>> &files) { (void)files; }
    // Told of every file read (its absolute path): why it cannot be played, or an empty text when it
    // can. A device may read a file after open() has returned.
    using ProblemHandler = std::function<void(const QString &path, const QString &why)>;
    virtual void setProblemHandler(ProblemHandler handler) { (void)handler; }
};

} // namespace audio
