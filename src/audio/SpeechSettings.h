#pragma once

#include <QString>

// The voice settings of the announcements, kept in a small file of their own beside K27.in4 (whose
// layout is fixed).
namespace audio {

struct SpeechSettings {
    QString engine;   // SpeechSynth::kOpenJTalk, SpeechSynth::kSystem, or empty = the best installed
    QString voice;    // the engine's voice id; empty = its default
    int rate = 0;     // −10 … 10, 0 = normal
    int pitch = 0;    // −10 … 10, 0 = normal
    int volume = 100; // 0 … 100

    static constexpr int kMinRate = -10, kMaxRate = 10, kMinPitch = -10, kMaxPitch = 10, kMaxVolume = 100;

    // Missing or unreadable keys keep their defaults; values are brought into range.
    static SpeechSettings load(const QString &path);
    // False when the file could not be written.
    bool save(const QString &path) const;

    bool operator==(const SpeechSettings &) const = default;
};

// An engine or a voice as the adjustment dialog offers it.
struct VoiceChoice {
    QString id;   // what the settings store
    QString name; // what the dialog shows
};

// Base name + ".voice.ini" in the settings folder; empty when the program's folder is unknown.
QString speechSettingsPath();

} // namespace audio
