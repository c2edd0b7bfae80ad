// Reading sound files piece by piece, and finding the General MIDI sound font where the system keeps it.
#include "audio/media/PcmDecoder.h"
#include "TestSounds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QtEndian>

namespace {

bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("sfbk") == 4;
}

// The font used is fluidsynth's own default where it exists, then default-GM in the folders in order,
// then any sound font (.sf2 or .sf3) there.
TEST(SoundFont, FoundAsTheSystemNamesIt)
{
    QTemporaryDir dir;
    const QString sf2 = dir.filePath(QStringLiteral("sf2")), sf3 = dir.filePath(QStringLiteral("sf3"));
    const struct {
        const char *name;
        QStringList files;
        QString fluidsynthDefault;
        QString expected;
    } rows[] = {
        {"nothing installed", {}, dir.filePath(QStringLiteral("none.sf2")), {}},
        {"fluidsynth's default",
         {sf2 + u"/default-GM.sf2", dir.filePath(u"mine.sf2"_qs)},
         dir.filePath(u"mine.sf2"_qs),
         dir.filePath(u"mine.sf2"_qs)},
        {"default-GM.sf3 only",
         {sf2 + u"/Other.sf2", sf3 + u"/default-GM.sf3"},
         {},
         sf3 + u"/default-GM.sf3"},
        {"any font in the first folder that has one",
         {sf3 + u"/b.sf3", sf3 + u"/a.sf3"},
         {},
         sf3 + u"/a.sf3"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(sf2).removeRecursively();
        QDir(sf3).removeRecursively();
        for (const QString &file : row.files)
            ASSERT_TRUE(touch(file));
        EXPECT_EQ(audio::findSoundFont({row.fluidsynthDefault, {sf2, sf3}}), row.expected);
    }
}

// Without a General MIDI sound font a MIDI file cannot play, and the reason says where it was looked for.
TEST(SoundFont, MidiWithoutOneSaysWhy)
{
    QTemporaryDir dir;
    const QString tune = dir.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(testsounds::makeMidi(tune, 0.3));
    const audio::SoundFontPlaces none{dir.filePath(QStringLiteral("default.sf2")), {dir.path()}};
    const audio::Decoded decoded = audio::decodeFile(tune, audio::DeviceType::Sequencer, &none);
    EXPECT_EQ(decoded.sound, nullptr);
    EXPECT_TRUE(decoded.error.startsWith(u"no General MIDI sound font is installed"))
        << decoded.error.toStdString();
    EXPECT_TRUE(decoded.error.contains(dir.path()));
}

// Read in pieces, a file at another rate and channel count comes out as the whole file read at once
// does: stereo at the engine's rate, as long as the file.
TEST(PcmReader, PiecesMakeTheWholeSound)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {u"-n"_qs, u"-r"_qs, u"22050"_qs, u"-c"_qs, u"1"_qs, file, u"synth"_qs,
                                      u"2.5"_qs, u"sine"_qs, u"440"_qs, u"vol"_qs, u"0.3"_qs});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    QString error;
    const auto reader = audio::PcmReader::open(file, audio::DeviceType::WaveAudio, error);
    ASSERT_NE(reader, nullptr) << error.toStdString();
    EXPECT_NEAR(double(reader->frames()), 2.5 * audio::PcmSound::kRate, 2);
    std::vector<std::int16_t> pieces;
    int count = 0;
    while (const audio::PcmPtr piece = reader->read(10000)) {
        pieces.insert(pieces.end(), piece->samples.begin(), piece->samples.end());
        ++count;
    }
    EXPECT_TRUE(reader->error().isEmpty());
    EXPECT_GE(count, 11);
    const audio::Decoded whole = audio::decodeFile(file, audio::DeviceType::WaveAudio);
    ASSERT_NE(whole.sound, nullptr);
    EXPECT_NEAR(double(whole.sound->frames()), 2.5 * audio::PcmSound::kRate, 200);
    EXPECT_EQ(pieces, whole.sound->samples);
}

// A spoken line played from its file, from a frame on and faded in, is the line cut and faded in
// memory: the same samples, converted the same way.
TEST(PcmReader, ALineReadFromItsFileIsTheLineKeptInMemory)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("line.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {u"-n"_qs, u"-r"_qs, u"48000"_qs, u"-c"_qs, u"1"_qs, file, u"synth"_qs,
                                      u"1.5"_qs, u"sine"_qs, u"300-900"_qs, u"vol"_qs, u"0.5"_qs});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    QString error;
    const std::shared_ptr<audio::NativePcm> whole = audio::PcmReader::readNativeFile(file, error);
    ASSERT_NE(whole, nullptr) << error.toStdString();
    const auto readAll = [](audio::PcmReader &reader) {
        std::vector<std::int16_t> all;
        while (const audio::PcmPtr piece = reader.read(7000))
            all.insert(all.end(), piece->samples.begin(), piece->samples.end());
        return all;
    };
    for (const std::int64_t from : {std::int64_t(0), std::int64_t(12345)}) {
        SCOPED_TRACE(from);
        const std::int64_t fade = 1440;
        auto cut = std::make_shared<audio::NativePcm>();
        cut->rate = whole->rate;
        cut->samples.assign(whole->samples.begin() + from, whole->samples.end());
        for (std::int64_t f = 0; f < fade; ++f)
            cut->samples[std::size_t(f)] = std::int16_t(cut->samples[std::size_t(f)] * f / fade);
        const auto fromFile = audio::PcmReader::openFrom(file, from, fade, error);
        ASSERT_NE(fromFile, nullptr) << error.toStdString();
        EXPECT_EQ(fromFile->frames(), audio::PcmReader::fromMemory(cut)->frames());
        const std::vector<std::int16_t> heard = readAll(*fromFile);
        EXPECT_EQ(heard, readAll(*audio::PcmReader::fromMemory(cut)));
        EXPECT_GT(heard.size(), std::size_t(audio::PcmSound::kRate));
    }
    EXPECT_EQ(audio::PcmReader::openFrom(dir.filePath(QStringLiteral("gone.wav")), 0, 0, error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// A mono file is kept mono, at half the size, and is what its stereo copy is on each side.
TEST(PcmReader, AMonoSoundStaysMonoAndIsEachSideOfItsStereoCopy)
{
    QTemporaryDir dir;
    const QString mono = dir.filePath(QStringLiteral("mono.wav")),
                  stereo = dir.filePath(QStringLiteral("stereo.wav"));
    for (const auto &[file, channels] : {std::pair{mono, u"1"_qs}, std::pair{stereo, u"2"_qs}}) {
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {u"-n"_qs, u"-r"_qs, u"22050"_qs, u"-c"_qs, channels, file, u"synth"_qs, u"0.7"_qs,
                   u"sine"_qs, u"500-1500"_qs, u"vol"_qs, u"0.4"_qs});
        ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    }
    const audio::Decoded one = audio::decodeFile(mono, audio::DeviceType::WaveAudio);
    const audio::Decoded two = audio::decodeFile(stereo, audio::DeviceType::WaveAudio);
    ASSERT_TRUE(one.sound && two.sound);
    EXPECT_EQ(one.sound->channels, 1);
    EXPECT_EQ(two.sound->channels, 2);
    ASSERT_EQ(one.sound->frames(), two.sound->frames());
    EXPECT_NEAR(double(one.sound->frames()), 0.7 * audio::PcmSound::kRate, 200);
    std::vector<std::int16_t> left, right;
    for (std::size_t f = 0; f < two.sound->samples.size(); f += 2) {
        left.push_back(two.sound->samples[f]);
        right.push_back(two.sound->samples[f + 1]);
    }
    EXPECT_EQ(one.sound->samples, left);
    EXPECT_EQ(one.sound->samples, right);
}

// A WAV file built byte by byte: its chunks in order, each as given (a chunk's length may lie).
QByteArray chunk(const char *id, const QByteArray &body, qint64 length = -1)
{
    QByteArray bytes(id, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(length < 0 ? body.size() : length), size);
    bytes.append(size, 4).append(body);
    if (body.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray wavFormat(quint16 tag, int channels, int rate, int bits, quint16 subTag = 0)
{
    QByteArray f(subTag ? 40 : 16, '\0');
    const int block = channels * bits / 8;
    qToLittleEndian<quint16>(tag, f.data());
    qToLittleEndian<quint16>(quint16(channels), f.data() + 2);
    qToLittleEndian<quint32>(quint32(rate), f.data() + 4);
    qToLittleEndian<quint32>(quint32(rate * block), f.data() + 8);
    qToLittleEndian<quint16>(quint16(block), f.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), f.data() + 14);
    if (subTag) {
        qToLittleEndian<quint16>(22, f.data() + 16);
        qToLittleEndian<quint16>(quint16(bits), f.data() + 18);
        qToLittleEndian<quint16>(subTag, f.data() + 24);
        // The rest of KSDATAFORMAT_SUBTYPE_PCM's GUID.
        const char guid[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
        std::memcpy(f.data() + 26, guid, 14);
    }
    return f;
}

QByteArray riff(const QByteArray &chunks)
{
    return chunk("RIFF", "WAVE" + chunks);
}

// Samples of a slow ramp, never silent: bytes of `bits`-bit little-endian PCM.
QByteArray ramp(int frames, int channels, int bits)
{
    QByteArray bytes;
    for (int i = 0; i < frames * channels; ++i) {
        const qint32 v = qint32((i * 37) % 60000 - 30000) * (1 << (bits - 16 > 0 ? bits - 16 : 0));
        for (int b = 0; b < bits / 8; ++b)
            bytes.append(
                char(bits == 8 ? quint8(v / 256 + 128) : quint8(v >> (8 * b + (bits < 16 ? 8 : 0)))));
    }
    return bytes;
}

// What libsndfile makes of a file: its channels, rate and samples as 16-bit, or nothing.
struct Read {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
    bool operator==(const Read &) const = default;
    friend void PrintTo(const Read &r, std::ostream *os)
    {
        *os << r.channels << " channels at " << r.rate << " Hz, " << r.samples.size() << " samples";
    }
};

Read bySndfile(const QString &path)
{
    SF_INFO info{};
    SNDFILE *sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!sf)
        return {};
    Read read{info.channels, info.samplerate, {}};
    std::vector<std::int16_t> buffer(std::size_t(info.channels) * 1024);
    for (sf_count_t n; (n = sf_readf_short(sf, buffer.data(), 1024)) > 0;)
        read.samples.insert(read.samples.end(), buffer.begin(), buffer.begin() + n * info.channels);
    sf_close(sf);
    return read;
}

// Every WAV file, the plain ones read by K27 itself and the others by libsndfile, comes out as
// libsndfile reads it: odd chunks, lengths that lie, the extensible header and other sample formats.
TEST(PcmReader, WavFilesReadAsLibsndfileReadsThem)
{
    QTemporaryDir dir;
    const QByteArray mono = ramp(3001, 1, 16), stereo = ramp(2000, 2, 16);
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"16-bit mono", riff(chunk("fmt ", wavFormat(1, 1, 22050, 16)) + chunk("data", mono))},
        {"16-bit stereo after a LIST chunk of odd length",
         riff(chunk("fmt ", wavFormat(1, 2, 48000, 16)) +
              chunk("LIST", QByteArray("INFOIART\x03\0\0\0abc", 15)) + chunk("data", stereo))},
        {"a chunk after the samples", riff(chunk("fmt ", wavFormat(1, 1, 44100, 16)) + chunk("data", mono) +
                                           chunk("cue ", QByteArray(24, '\1')))},
        {"the data's length left at 0",
         riff(chunk("fmt ", wavFormat(1, 2, 44100, 16)) + chunk("data", stereo, 0))},
        {"cut short of the data's length",
         riff(chunk("fmt ", wavFormat(1, 2, 44100, 16)) + chunk("data", stereo, stereo.size() * 3))},
        {"an odd byte after the last frame",
         riff(chunk("fmt ", wavFormat(1, 2, 44100, 16)) + chunk("data", stereo + "\7"))},
        {"extensible, 16-bit",
         riff(chunk("fmt ", wavFormat(0xFFFE, 2, 44100, 16, 1)) + chunk("data", stereo))},
        {"8-bit", riff(chunk("fmt ", wavFormat(1, 1, 11025, 8)) + chunk("data", ramp(3000, 1, 8)))},
        {"24-bit", riff(chunk("fmt ", wavFormat(1, 2, 48000, 24)) + chunk("data", ramp(2000, 2, 24)))},
        {"the header cut", riff(chunk("fmt ", wavFormat(1, 2, 44100, 16))).left(30)},
        {"no data chunk", riff(chunk("fmt ", wavFormat(1, 2, 44100, 16)))},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString path = dir.filePath(QString::fromLatin1(file.name).replace(u' ', u'_') + u".wav"_qs);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file.bytes) == file.bytes.size());
        out.close();
        const Read expected = bySndfile(path);
        QString error;
        const std::shared_ptr<audio::NativePcm> pcm = audio::PcmReader::readNativeFile(path, error);
        const Read read = pcm ? Read{pcm->channels, pcm->rate, pcm->samples} : Read{};
        EXPECT_EQ(read, expected) << error.toStdString();
        // Said why exactly where libsndfile cannot read it.
        EXPECT_EQ(pcm == nullptr, expected.channels == 0);
        EXPECT_EQ(error.isEmpty(), pcm != nullptr);
    }
}

} // namespace
