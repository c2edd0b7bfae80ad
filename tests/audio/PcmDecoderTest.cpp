// Reading sound files piece by piece, and finding the General MIDI sound font where the system keeps it.
#include "audio/media/PcmDecoder.h"
#include "TestSounds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
