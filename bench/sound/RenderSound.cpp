// Writes the samples K27's sound engine plays for a sound file as a WAV file, so that the latency
// benchmark's floor (paplay) plays exactly the same samples.
//
//   k27_bench_render_sound IN (WAV|MP3|MID by its ending) OUT.wav
//   k27_bench_render_sound --line LINE.wav OUT.wav    (a spoken line, from its first sound, as played)
#include "audio/SoundChannels.h"
#include "audio/media/EngineLinePlayer.h"
#include "audio/media/PcmDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool line = args.removeAll(QStringLiteral("--line")) > 0;
    if (args.size() != 3) {
        std::fputs("usage: k27_bench_render_sound [--line] IN OUT.wav\n", stderr);
        return 2;
    }
    QFile in(args[1]);
    const auto type = audio::deviceTypeFor(args[1]);
    if (!type || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "k27_bench_render_sound: cannot read %s as a sound\n", qPrintable(args[1]));
        return 1;
    }
    audio::Decoded decoded;
    if (line) {
        decoded.sound = audio::EngineLinePlayer::readLine(args[1]);
        decoded.error = QStringLiteral("not a spoken line");
    } else {
        decoded = audio::decodeFile(args[1], *type);
    }
    if (!decoded.sound) {
        std::fprintf(stderr, "k27_bench_render_sound: %s\n", qPrintable(decoded.error));
        return 1;
    }
    const QByteArray pcm(reinterpret_cast<const char *>(decoded.sound->samples.data()),
                         qsizetype(decoded.sound->bytes()));
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    constexpr int kRate = audio::PcmSound::kRate;
    const int channels = decoded.sound->channels;
    wav += "RIFF";
    u32(quint32(36 + pcm.size()));
    wav += "WAVEfmt ";
    u32(16), u16(1), u16(channels), u32(kRate), u32(kRate * channels * 2), u16(channels * 2), u16(16);
    wav += "data";
    u32(quint32(pcm.size()));
    wav += pcm;
    QFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(wav) != wav.size()) {
        std::fprintf(stderr, "k27_bench_render_sound: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
