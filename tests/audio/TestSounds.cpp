/*
 * Makes and measures test sounds: sox and soxi run as child processes for tones and lengths, while
 * the MIDI file is put together in memory and written in one go.
 */
#include "TestSounds.h"

#include <QFile>
#include <QProcess>

namespace testsounds {

bool makeTone(const QString &path, double seconds)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
               QStringLiteral("1"), path, QStringLiteral("synth"), QString::number(seconds),
               QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.3")});
    // waitForFinished() is also false when sox could not be started, so a missing program ends
    // here too.
    return sox.waitForFinished(30000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
}

double soundLength(const QString &path)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-D"), path});
    if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
        return -1;
    return soxi.readAllStandardOutput().trimmed().toDouble();
}

bool makeMidi(const QString &path, double seconds)
{
    // Format 0, one track, 480 ticks per quarter at the default 120 bpm: 960 ticks a second.
    const int ticks = int(seconds * 960);
    QByteArray track;
    // Appends a MIDI variable-length number: seven bits a byte, highest first, with the top bit
    // set on all but the last. Two seconds are 1920 ticks, which gives 0x8F 0x00 (15 * 128 + 0).
    // Zero still gives one byte, as the first is stored before the loop.
    const auto varLen = [&track](int value) {
        QByteArray bytes;
        bytes.prepend(char(value & 0x7F));
        while (value >>= 7)
            bytes.prepend(char((value & 0x7F) | 0x80));
        track += bytes;
    };
    varLen(0);
    track += QByteArray("\xC0\x13", 2); // church organ: it holds its loudness to the note's end
    varLen(0);
    track += QByteArray("\x90\x45\x60", 3); // note on A4
    // The delay before the note-off is what gives the note its length; the other events follow at
    // once.
    varLen(ticks);
    track += QByteArray("\x80\x45\x40", 3); // note off
    varLen(0);
    track += QByteArray("\xFF\x2F\x00", 3); // end of track

    // The length is passed because the header holds zero bytes, which would otherwise end the
    // string.
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    file += "MTrk";
    // Taken once the track is complete, and written highest byte first as MIDI requires.
    const quint32 n = quint32(track.size());
    file += char(n >> 24);
    file += char(n >> 16);
    file += char(n >> 8);
    file += char(n);
    file += track;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace testsounds
