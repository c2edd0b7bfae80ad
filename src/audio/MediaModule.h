#pragma once

#include "audio/SoundBackend.h"
#include "audio/SpeechEngine.h"
#include "audio/SpeechSettings.h"

#include <QList>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// What K27 needs of its sound engine and of Qt TextToSpeech. The code that uses them is the module
// k27_media, loaded at the first sound or speech: those libraries and the dozens they bring
// would otherwise be loaded at every start-up, where nothing is played. Everything here is plain
// C++, so the module holds no copy of the program's own code.
namespace audio {

// A stretch of a spoken line's file, in ms from the file's start, and the silence heard before it.
struct LinePart {
    int fromMs = -1; // -1: from the line's first sound (less a margin)
    int toMs = -1;   // -1: to the file's end
    int silenceBeforeMs = 0;
    bool fadeOut = false; // at toMs, when it cuts a sound short
};

// Plays Open JTalk's spoken lines, one line at a time, from their first sound: the silence the
// synthesiser puts before a line is skipped.
class LinePlayer {
public:
    // Late: what played has ended while the next piece was still being read; the line goes on.
    enum class Event { Ended, Late, Failed };

    virtual ~LinePlayer() = default;
    // Told when what was started has played to its end or cannot be played; not after stop().
    virtual void setEventHandler(std::function<void(Event)> handler) = 0;
    // Plays a whole line, cutting what played.
    virtual void play(const QString &file) = 0;
    // A line likely to be played: read and decoded ahead, in the background, until forgotten.
    virtual void preload(const QString &file) = 0;
    virtual void forget(const QString &file) = 0;
    // Plays a part of a line's file right after what plays now, `silenceBeforeMs` after it. A part
    // that comes after the one before it has ended gets what is left of that silence, and none when
    // nothing played before it.
    virtual void append(const QString &file, LinePart part) = 0;
    // Stops and lets go of what it played.
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0; // 0 … 1
};

// Qt TextToSpeech on one of its engines.
class SystemSpeech {
public:
    virtual ~SystemSpeech() = default;
    virtual void setStateHandler(std::function<void(SpeechEngine::State)> handler) = 0;
    // False when the engine is installed and still failed to start.
    virtual bool usable() const = 0;
    virtual QString errorString() const = 0;
    virtual bool speak(const QString &text) = 0;
    virtual bool stop() = 0;
    virtual SpeechEngine::State state() const = 0;
    virtual QList<VoiceChoice> voices() const = 0;
    virtual void apply(const SpeechSettings &settings) = 0;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // The sound channels' device: one voice of the sound engine per alias.
    virtual std::unique_ptr<SoundBackend> createSoundBackend() = 0;
    virtual std::unique_ptr<LinePlayer> createLinePlayer() = 0;
    // The platform's engine among the installed Qt speech plug-ins, or empty.
    virtual QString platformSpeechEngine() = 0;
    virtual std::unique_ptr<SystemSpeech> createSystemSpeech(const QString &engine) = 0;
};

} // namespace audio

// A module built against another shape of this interface is refused, not called.
#define K27_MEDIA_MODULE_IID "org.k27.MediaModule/6"
Q_DECLARE_INTERFACE(audio::MediaModule, K27_MEDIA_MODULE_IID)
