// Open JTalk makes a whole line before a sound of it can play. The lines the tape will speak next are
// made beforehand; a line nobody foresaw is made and played in pieces. Both are listened to here.
#include "MonitorRecorder.h"
#include "TestAudioServer.h"
#include "audio/LocalWait.h"
#include "audio/OpenJTalkSynth.h"
#include "audio/SpeechSettings.h"

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace audio {
static void PrintTo(const SpeechPiece &piece, std::ostream *os)
{
    *os << '"' << piece.text.toStdString() << "\" pause " << int(piece.after);
}
} // namespace audio

namespace {

using audio::SpeechPiece;
using Pause = audio::SpeechPiece::Pause;
using State = audio::SpeechEngine::State;

TEST(SplitForSpeech, CutsAtTheFirstPauseThenAtSentenceEnds)
{
    struct Row {
        const char16_t *text;
        std::vector<SpeechPiece> pieces;
    };
    const Row rows[] = {
        {u"発車します。", {{u"発車します。"_qs, Pause::None}}},
        {u"次は、市役所前です。お降りの方は、お知らせください。",
         {{u"次は、"_qs, Pause::Comma},
          {u"市役所前です。"_qs, Pause::Sentence},
          {u"お降りの方は、お知らせください。"_qs, Pause::None}}},
        {u"毎度ご乗車ありがとうございます！次は終点です？", // the sentence comes before any 、
         {{u"毎度ご乗車ありがとうございます！"_qs, Pause::Sentence}, {u"次は終点です？"_qs, Pause::None}}},
        {u"一行目\r\n\r\n二行目。\n", {{u"一行目"_qs, Pause::Sentence}, {u"二行目。"_qs, Pause::None}}},
        {u"、。\n", {}},
        {u"句読点のない長い行", {{u"句読点のない長い行"_qs, Pause::None}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        EXPECT_EQ(audio::splitForSpeech(QString::fromUtf16(row.text)), row.pieces);
    }
}

TEST(SpeechTiming, ReadsTheSoundsOpenJTalkTimed)
{
    QTemporaryDir dir;
    QFile trace(dir.filePath(QStringLiteral("t.trace")));
    ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
    trace.write("[Text analysis result]\n次,名詞\n\n[Output label]\n"
                "0 3950000 xx^xx-sil+ts=u/A:xx+xx+xx/B:xx\n"
                "3950000 5200000 xx^sil-ts+u=g/A:-1+1+3/B:xx\n"
                "5200000 9550000 sil^ts-pau+g=i/A:-1+1+3/B:xx\n\n"
                "[Global parameter]\n0 1 x-y+z\n");
    trace.close();
    using audio::Phone;
    EXPECT_EQ(audio::readPhones(trace.fileName()),
              (std::vector<Phone>{{u"sil"_qs, 0, 395}, {u"ts"_qs, 395, 520}, {u"pau"_qs, 520, 955}}));
    EXPECT_TRUE(audio::readPhones(dir.filePath(QStringLiteral("none"))).empty());
}

TEST(SpeechTiming, APieceIsCutToSoundAsInTheWholeLine)
{
    using audio::LinePart;
    using audio::Phone;
    // Alone, the piece's "s" is drawn out as the end of what is said; in the line it is not.
    const std::vector<Phone> piece{{u"sil"_qs, 0, 300}, {u"k"_qs, 300, 400}, {u"o"_qs, 400, 450},
                                   {u"s"_qs, 450, 635}, {u"U"_qs, 635, 705}, {u"sil"_qs, 705, 1205}};
    const std::vector<Phone> line{{u"k"_qs, 0, 100},   {u"o"_qs, 100, 150},   {u"s"_qs, 150, 240},
                                  {u"U"_qs, 240, 310}, {u"pau"_qs, 310, 730}, {u"n"_qs, 730, 800}};
    const std::vector<Phone> otherLine{{u"k"_qs, 0, 100}, {u"a"_qs, 100, 150}, {u"pau"_qs, 150, 500}};
    const auto parts = [](const audio::PieceCut &cut) {
        std::vector<std::array<int, 4>> out;
        for (const LinePart &p : cut.parts)
            out.push_back({p.fromMs, p.toMs, p.silenceBeforeMs, p.fadeOut});
        return out;
    };
    // As in the line: its last two sounds as long as there (cut short, faded), then 420 ms of silence,
    // its own first; 200 ms of silence before it, its own.
    audio::PieceCut cut = audio::cutPiece(piece, line, false, 999, 200);
    EXPECT_EQ(parts(cut), (std::vector<std::array<int, 4>>{{100, 610, 0, 1}, {705, 1125, 0, 0}}));
    EXPECT_EQ(cut.after, 0);
    EXPECT_EQ(cut.tailMs, 580);
    EXPECT_EQ(cut.lineSounds, 5u);
    // The line's first piece from its first sound; more silence than its own is wanted before the next.
    cut = audio::cutPiece(piece, std::span(line).first(5), false, 999, std::nullopt);
    EXPECT_EQ(parts(cut), (std::vector<std::array<int, 4>>{{-1, 610, 0, 1}, {705, 1125, 0, 0}}));
    // Read otherwise in the line, or its timing not known: whole, with the pause given.
    for (const std::span<const Phone> apart : {std::span<const Phone>(otherLine), std::span<const Phone>()}) {
        cut = audio::cutPiece(piece, apart, false, 700, 400);
        EXPECT_EQ(parts(cut), (std::vector<std::array<int, 4>>{{0, 1205, 100, 0}}));
        EXPECT_EQ(cut.after, 200);
        EXPECT_EQ(cut.lineSounds, 0u);
    }
    // The line's last piece ends with its last sound.
    EXPECT_EQ(parts(audio::cutPiece(piece, line, true, 700, 0)),
              (std::vector<std::array<int, 4>>{{300, 705, 0, 0}}));
    // No timing at all: the file whole.
    EXPECT_EQ(parts(audio::cutPiece({}, line, false, 700, 50)),
              (std::vector<std::array<int, 4>>{{-1, -1, 50, 0}}));
}

class OpenJTalkPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!audio::findOpenJTalk().usable())
            GTEST_SKIP() << "Open JTalk is not installed with a dictionary and a voice";
        synth = std::make_unique<audio::OpenJTalkSynth>(audio::findOpenJTalk());
    }
    // Lets the event loop run until `done` holds; the deadline only guards against hangs.
    template <typename Done> bool waitUntil(Done done)
    {
        audio::LocalWait wait;
        QTimer poll;
        wait.wakeOn(&poll, &QTimer::timeout);
        poll.start(10);
        return wait.until(done, 60000);
    }

    std::unique_ptr<audio::OpenJTalkSynth> synth;
};

const QString kNext = QStringLiteral("次は、市役所前です。");
const QString kLong = QStringLiteral(
    "毎度ご乗車ありがとうございます。このバスは、駅前、市役所前経由、東山団地行きです。次は、市役所前です。"
    "お降りの方は、お近くのボタンを押してお知らせください。");

TEST_F(OpenJTalkPreparation, APreparedLineIsSpokenWithoutMakingIt)
{
    synth->prepare({kNext, QStringLiteral("終点です。")});
    ASSERT_TRUE(waitUntil([&] { return synth->preparing() == 0; }));
    EXPECT_TRUE(synth->isPrepared(kNext));
    EXPECT_EQ(synth->runs(), 2);

    ASSERT_TRUE(synth->speak(kNext));
    EXPECT_EQ(synth->runs(), 2) << "the prepared line was made again";
    EXPECT_EQ(synth->state(), State::Speaking);
    ASSERT_TRUE(waitUntil([&] { return synth->state() != State::Speaking; }));
    EXPECT_EQ(synth->state(), State::Ready);

    // Another speed: what was made is of no use.
    audio::SpeechSettings faster;
    faster.rate = 3;
    synth->apply(faster);
    EXPECT_FALSE(synth->isPrepared(kNext));
}

TEST_F(OpenJTalkPreparation, OnlyAFewLinesAreKept)
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("%1番です。").arg(i);
    synth->prepare(lines);
    ASSERT_TRUE(waitUntil([&] { return synth->preparing() == 0; }));
    int kept = 0;
    for (const QString &line : lines)
        kept += synth->isPrepared(line);
    EXPECT_EQ(kept, audio::OpenJTalkSynth::kPreparedLines);
    EXPECT_TRUE(synth->isPrepared(lines.first())) << "the likeliest line was dropped";
    EXPECT_EQ(synth->runs(), audio::OpenJTalkSynth::kPreparedLines);
}

// The same line, once unforeseen (in pieces) and once prepared (whole), heard on the sink: the
// pieces follow each other with the whole line's pauses, and the line says as much. A busy machine
// may make a piece late (the player runs dry; that pause grows) or starve the sound stream (the sink is
// fed nothing for a block or two, which stretches the line), so the speech heard and each pause less
// its dropouts are compared, not the span of the line.
TEST_F(OpenJTalkPreparation, AnUnforeseenLineInPiecesSoundsLikeTheWholeLine)
{
    const QString server = sharedAudioServer();
    if (!server.isEmpty())
        GTEST_SKIP() << "no PulseAudio test server: " << server.toStdString();
    struct Heard {
        std::vector<double> pausesMs; // the silences at 、 and 。, in order
        double speechMs;              // the time something is heard, short stops and dropouts left out
        int lateJoins;
    };
    const auto listen = [&](bool prepared, int rate) {
        if (prepared) {
            synth->prepare({kLong});
            EXPECT_TRUE(waitUntil([&] { return synth->isPrepared(kLong); }));
        }
        const int runsBefore = synth->runs();
        MonitorRecorder monitor;
        EXPECT_TRUE(monitor.start().isEmpty());
        EXPECT_TRUE(synth->speak(kLong));
        EXPECT_EQ(synth->runs() > runsBefore, !prepared);
        EXPECT_TRUE(waitUntil([&] { return synth->state() != State::Speaking; }));
        EXPECT_EQ(synth->state(), State::Ready);
        monitor.stop();
        monitor.keep(QStringLiteral("line-%1-rate%2.raw").arg(prepared ? u"whole" : u"pieces").arg(rate));
        Heard heard{{}, 0.0, synth->lateJoins()};
        // The line's pauses are its longest silences (a hole in the stream left out), one at each 、
        // and 。 inside it; a stop in a word is shorter.
        const auto stretches = monitor.sounds(600, 20);
        const auto dropouts = monitor.dropouts(3, 400);
        std::vector<std::pair<double, double>> gaps; // where, how long
        for (std::size_t i = 1; i < stretches.size(); ++i) {
            const double from = stretches[i - 1].startMs + stretches[i - 1].lengthMs;
            const double to = stretches[i].startMs;
            double pause = to - from;
            for (const auto &d : dropouts)
                pause -= std::max(0.0, std::min(to, d.startMs + d.lengthMs) - std::max(from, d.startMs));
            gaps.emplace_back(from, pause);
        }
        const std::size_t marks = std::size_t(kLong.count(u'、') + kLong.count(u'。') - 1);
        std::sort(gaps.begin(), gaps.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        gaps.resize(std::min(gaps.size(), marks));
        std::sort(gaps.begin(), gaps.end());
        for (const auto &gap : gaps)
            heard.pausesMs.push_back(gap.second);
        // A stream starved on a busy machine leaves holes in either recording; they are not speech.
        for (const auto &sound : monitor.soundsThroughDropouts(600, 20))
            heard.speechMs += sound.lengthMs;
        return heard;
    };
    // At normal speed and at 1.5 times it, where Open JTalk's own pauses are about 475 and 126 ms.
    for (const int rate : {0, 6}) {
        SCOPED_TRACE(rate);
        audio::SpeechSettings settings;
        settings.rate = rate;
        synth->apply(settings);
        // A stream starved during a pause leaves silence the recording cannot tell from the pause: a
        // join long with no piece late is listened to once more, and must not come back.
        for (int attempt = 1;; ++attempt) {
            SCOPED_TRACE(attempt);
            if (attempt > 1) { // what was made whole is let go, so that the line is unforeseen again
                audio::SpeechSettings other = settings;
                other.rate = rate + 1;
                synth->apply(other);
                synth->apply(settings);
            }
            const Heard pieces = listen(false, rate);
            const Heard whole = listen(true, rate);
            ASSERT_GE(whole.pausesMs.size(), 4u);
            ASSERT_EQ(pieces.pausesMs.size(), whole.pausesMs.size());
            EXPECT_NEAR(pieces.speechMs, whole.speechMs, whole.speechMs * 0.03);
            // The joins are the whole line's pauses: never cut short, on the whole as long, and longer
            // by much only where a piece came late.
            std::vector<double> differences;
            int longer = 0;
            for (std::size_t i = 0; i < whole.pausesMs.size(); ++i) {
                EXPECT_GE(pieces.pausesMs[i], whole.pausesMs[i] - 60) << "pause " << i;
                differences.push_back(pieces.pausesMs[i] - whole.pausesMs[i]);
                longer += differences.back() > 100;
            }
            std::nth_element(differences.begin(),
                             differences.begin() + std::ptrdiff_t(differences.size() / 2), differences.end());
            EXPECT_NEAR(differences[differences.size() / 2], 0, 40)
                << "the median join against the whole line's pause";
            if (pieces.lateJoins > 0)
                std::printf("%d piece(s) came after the one before had ended\n", pieces.lateJoins);
            if (longer <= pieces.lateJoins)
                break;
            if (attempt == 2) {
                ADD_FAILURE() << longer << " pause(s) longer than the whole line's, with " << pieces.lateJoins
                              << " piece(s) late";
                break;
            }
            std::printf("listen %d: %d pause(s) long with %d piece(s) late; once more\n", attempt, longer,
                        pieces.lateJoins);
        }
    }
}

} // namespace
