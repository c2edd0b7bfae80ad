#pragma once

#include "audio/MediaModule.h"
#include "audio/SpeechSynth.h"

#include <QStringList>
#include <QTemporaryDir>

#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QProcess;

// Open JTalk: the open_jtalk program writes a line to a WAV file, which the sound engine plays (a
// line player from the media module). It writes nothing before the whole text is made, so:
// - the lines the tape will speak next are made in the background beforehand (prepare), kept as
//   files for the voice, speed and pitch they were made with, a few at a time;
// - a line nobody foresaw is made in pieces cut where the text pauses, the first one short, and
//   the pieces are played one after the other as the whole line would have them: its timing (when
//   each sound begins and ends) is made beside them, which costs a fraction of making its sound.
// Stopping kills what is being made for the line and the playback, and never waits for either.
namespace audio {

struct OpenJTalkInstall {
    QString program;    // open_jtalk
    QString dictionary; // the MeCab dictionary folder (holds sys.dic)
    QStringList voices; // *.htsvoice files
    bool usable() const { return !program.isEmpty() && !dictionary.isEmpty() && !voices.isEmpty(); }
};

// Looks in the places the Debian packages (and a local install) use.
OpenJTalkInstall findOpenJTalk();

// A piece of a line to be made on its own, and the pause that follows it in the whole line.
struct SpeechPiece {
    enum class Pause { None, Comma, Sentence };
    QString text;
    Pause after = Pause::None;
    bool operator==(const SpeechPiece &) const = default;
};

// The line cut where it pauses: after the first pause of any kind (so that the first piece is
// short), then after every 。！？ and line break. A 、 further on does not cut: a piece ending there
// would be spoken as if the sentence ended. Blank pieces are dropped.
std::vector<SpeechPiece> splitForSpeech(const QString &text);

// A sound of a text as open_jtalk timed it, in ms from the start of what it made.
struct Phone {
    QString name; // "sil" before and after the text, "pau" where it pauses
    double fromMs = 0;
    double toMs = 0;
    bool operator==(const Phone &) const = default;
};

// The sounds listed in a trace open_jtalk wrote (-ot); empty when there is none.
std::vector<Phone> readPhones(const QString &traceFile);

// How a piece of a line is played, cut from what open_jtalk made of it alone (`piece`, with its own
// silence before and after) so that it sounds as in the whole line (`line`: the line's sounds from
// where the piece begins). It is played from its first sound for the line's first piece, else from
// within its own silence before it, as much of it as `silenceBeforeMs` takes; its last two sounds no
// longer than in the line (a piece's end is drawn out as the end of what is said); then as much of
// its own silence after them as the pause takes. The silence still wanted after that (`after`) makes
// the next piece begin where it begins in the line. Without `line`, or when the piece does not read
// as the line does there, it is played to its end and the pause is `pauseMs`.
struct PieceCut {
    std::vector<LinePart> parts;
    int after = 0;
    int tailMs = 0;             // from the start of its last two sounds to the end of `after`
    std::size_t lineSounds = 0; // the sounds of `line` the piece and its pause take; 0: not as in the line
};
PieceCut cutPiece(const std::vector<Phone> &piece, std::span<const Phone> line, bool last, int pauseMs,
                  std::optional<int> silenceBeforeMs);

class OpenJTalkSynth : public SpeechSynth {
    Q_OBJECT
public:
    // Lines made ahead and kept; the oldest is dropped first.
    static constexpr int kPreparedLines = 6;
    // Pieces of an unforeseen line made at once beside the one played first.
    static constexpr int kPiecesAtOnce = 3;

    explicit OpenJTalkSynth(OpenJTalkInstall install, QObject *parent = nullptr);
    ~OpenJTalkSynth() override;

    bool speak(const QString &text) override;
    bool stop() override;
    SpeechEngine::State state() const override { return m_state; }
    void prepare(const QStringList &texts) override;
    QList<VoiceChoice> voices() const override;
    void apply(const SpeechSettings &settings) override;

    // The arguments for one text: never through a shell, the text comes from a file. Without
    // `wavFile`, only the timing is made (sound at a rate too low to be heard, which is quick). `quicker`:
    // a piece made that much quicker than the line, so that it lasts as long as in the line.
    QStringList arguments(const QString &textFile, const QString &wavFile, const QString &traceFile,
                          double quicker = 1.0) const;

    // For tests: whether a line is ready to be spoken at once, and how many are being made ahead.
    bool isPrepared(const QString &text) const;
    int preparing() const;
    // How many times open_jtalk was started.
    int runs() const { return m_runs; }
    // Joins of the line being spoken (or the last) where the player ran dry, the next piece not made yet.
    int lateJoins() const { return m_lateJoins; }
    // The silence Open JTalk makes at `pause` at the current speed, in ms: used when the line's own
    // timing is not known.
    int pauseMs(SpeechPiece::Pause pause) const;

private:
    // One run of open_jtalk over one text.
    struct Job {
        QString text;
        QString wav; // empty when only the timing is made
        QString trace;
        std::vector<Phone> phones; // a piece's or a timing's, once made
        QProcess *process = nullptr;
        bool done = false;
        bool ok = false;
    };
    // A line made ahead (or being made), under the settings key it was made with.
    struct Prepared {
        QString key;
        QString text;
        std::shared_ptr<Job> job;
    };

    enum class Run { Ahead, Now, TimingOnly }; // Ahead: a line made ahead, at a low priority
    std::shared_ptr<Job> startJob(const QString &text, const QString &stem, Run run, double quicker = 1.0);
    void jobFinished(const std::shared_ptr<Job> &job);
    void dropJob(Job &job);
    void setState(SpeechEngine::State state);
    // Plays the pieces that are ready, in order; the line ends after the last.
    void feedPieces();
    // The whole line's sounds from where piece `i` begins; empty while its timing is not known or
    // when a piece before does not read as the line does.
    std::span<const Phone> lineFrom(std::size_t i) const;
    // How much quicker than the line's speed piece `i` is made so that it lasts as long as in the line;
    // none while the pieces before it are not timed yet.
    std::optional<double> quickerFor(std::size_t i) const;
    void startPrepared();
    void dropPrepared();
    QString keyOf(const QString &text) const;
    // Null when the media module cannot be loaded.
    LinePlayer *player();

    OpenJTalkInstall m_install;
    QString m_voice;
    double m_speed = 1.0;
    double m_halfTones = 0.0;
    QTemporaryDir m_dir;
    float m_volume = 1.0f;
    std::unique_ptr<LinePlayer> m_player;
    int m_serial = 0;
    int m_runs = 0;
    int m_lateJoins = 0;
    SpeechEngine::State m_state = SpeechEngine::State::Ready;

    // The line being spoken: a prepared line being finished, or its pieces.
    std::shared_ptr<Job> m_waitedLine;
    std::vector<SpeechPiece> m_pieces;
    std::vector<std::shared_ptr<Job>> m_pieceJobs;
    std::vector<std::shared_ptr<Job>> m_pieceTimings; // of the pieces after the first, at another speed
    std::size_t m_nextPiece = 0;                      // the first piece not yet handed to the player
    PieceCut m_cut;                                   // of the piece before m_nextPiece, as handed over
    bool m_cutAsInLine = false;                       // made with the whole line's timing
    std::shared_ptr<Job> m_timing;                    // the whole line's
    bool m_linePlaying = false;

    std::list<Prepared> m_prepared; // the most recently wanted first
};

} // namespace audio
