#pragma once

#include <QString>

// Sounds made for the test: sox writes WAV and MP3, the MIDI file is written byte by byte.
namespace testsounds {

// A tone of `seconds` at `path` ("x.wav", "x.mp3"); false when sox failed.
bool makeTone(const QString &path, double seconds);

// A single note lasting about `seconds`, as a standard MIDI file.
bool makeMidi(const QString &path, double seconds);

// Length of a sound file by sox, in seconds (−1 when unknown).
double soundLength(const QString &path);

} // namespace testsounds
