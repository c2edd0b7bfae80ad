#include "audio/OpenJTalkSynth.h"

#include "audio/MediaModule.h"
#include "audio/MediaModuleLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace audio {

OpenJTalkInstall findOpenJTalk()
{
    OpenJTalkInstall install;
    install.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    for (const char *dir : {"/var/lib/mecab/dic/open-jtalk/naist-jdic", "/usr/share/open_jtalk/dic",
                            "/usr/local/share/open_jtalk/dic", "/usr/local/lib/open_jtalk/dic"}) {
        const QString folder = QString::fromLatin1(dir);
        if (QFileInfo::exists(folder + QStringLiteral("/sys.dic"))) {
            install.dictionary = folder;
            break;
        }
    }
    for (const char *dir : {"/usr/share/hts-voice", "/usr/local/share/hts-voice"}) {
        // Matched by hand: a name filter would bring up the regular-expression engine at start-up.
        QDirIterator it(QString::fromLatin1(dir), QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QStringLiteral(".htsvoice"), Qt::CaseInsensitive))
                install.voices << file;
        }
    }
    install.voices.sort();
    return install;
}

std::vector<SpeechPiece> splitForSpeech(const QString &text)
{
    std::vector<SpeechPiece> pieces;
    QString current;
    // Punctuation alone says nothing.
    const auto speakable = [](const QString &piece) {
        return std::any_of(piece.begin(), piece.end(), [](QChar c) { return !c.isSpace() && !c.isPunct(); });
    };
    const auto cut = [&](SpeechPiece::Pause after) {
        if (speakable(current))
            pieces.push_back({current.trimmed(), after});
        else if (!pieces.empty() && after == SpeechPiece::Pause::Sentence)
            pieces.back().after = after; // a line break after 。 adds no pause of its own
        current.clear();
    };
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            cut(SpeechPiece::Pause::Sentence);
            continue;
        }
        current += c;
        if (c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?')
            cut(SpeechPiece::Pause::Sentence);
        else if ((c == u'、' || c == u'，') && pieces.empty())
            cut(SpeechPiece::Pause::Comma);
    }
    cut(SpeechPiece::Pause::None);
    if (!pieces.empty())
        pieces.back().after = SpeechPiece::Pause::None;
    return pieces;
}

std::vector<Phone> readPhones(const QString &traceFile)
{
    // Lines of "from to label" in 100 ns, the sound's name between '-' and '+' in the label.
    std::vector<Phone> phones;
    QFile file(traceFile);
    if (!file.open(QIODevice::ReadOnly))
        return phones;
    bool labels = false;
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (line.startsWith('[')) {
            if (labels)
                break;
            labels = line.startsWith("[Output label]");
            continue;
        }
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (!labels || fields.size() < 3)
            continue;
        const QByteArray &label = fields[2];
        const qsizetype minus = label.indexOf('-'), plus = label.indexOf('+', minus);
        bool fromOk = false, toOk = false;
        const double from = fields[0].toDouble(&fromOk) / 1e4, to = fields[1].toDouble(&toOk) / 1e4;
        if (minus < 0 || plus < 0 || !fromOk || !toOk)
            return {};
        phones.push_back({QString::fromLatin1(label.mid(minus + 1, plus - minus - 1)), from, to});
    }
    return phones;
}

namespace {

// A text's sounds without the silence before and after it.
std::span<const Phone> spoken(std::span<const Phone> phones)
{
    if (!phones.empty() && phones.front().name == u"sil")
        phones = phones.subspan(1);
    if (!phones.empty() && phones.back().name == u"sil")
        phones = phones.first(phones.size() - 1);
    return phones;
}

bool sameSounds(std::span<const Phone> a, std::span<const Phone> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Phone &x, const Phone &y) { return x.name == y.name; });
}

} // namespace

PieceCut cutPiece(const std::vector<Phone> &piece, std::span<const Phone> line, bool last, int pauseMs,
                  std::optional<int> silenceBeforeMs)
{
    PieceCut cut;
    cut.after = last ? 0 : pauseMs;
    const std::span<const Phone> sounds = spoken(piece);
    const auto from = sounds.begin();
    const std::size_t n = sounds.size();
    if (n == 0) { // no timing: played whole
        cut.parts.push_back({-1, -1, silenceBeforeMs.value_or(0)});
        cut.tailMs = cut.after;
        return cut;
    }
    const auto ms = [](double t) { return int(std::lround(t)); };
    const std::size_t k = std::min<std::size_t>(2, n);
    const int tailFrom = ms(from[std::ptrdiff_t(n - k)].fromMs),
              tailTo = ms(from[std::ptrdiff_t(n - 1)].toMs);
    int played = tailTo - tailFrom;
    const bool asInLine =
        !last && line.size() > n && line[n].name == u"pau" && sameSounds(sounds, line.first(n));
    if (asInLine) {
        const int lineTail = ms(line[n - 1].toMs - line[n - k].fromMs);
        played = std::min(played, lineTail);
        cut.after = ms(line[n].toMs - line[n].fromMs) + lineTail - played;
        cut.lineSounds = n + 1;
    }
    cut.tailMs = played + cut.after;
    // Its own silence rather than none around it: the synthesiser's is not quite still.
    LinePart part{-1, tailFrom + played, 0, played < tailTo - tailFrom};
    if (silenceBeforeMs) {
        const int own = std::clamp(ms(from->fromMs - piece.front().fromMs), 0, *silenceBeforeMs);
        part.fromMs = ms(from->fromMs) - own;
        part.silenceBeforeMs = *silenceBeforeMs - own;
    }
    const int own = std::clamp(ms(piece.back().toMs) - tailTo, 0, cut.after);
    cut.after -= own;
    if (!part.fadeOut)
        part.toMs += own; // at one with the sounds, so that they are read as one
    cut.parts.push_back(part);
    if (part.fadeOut && own > 0)
        cut.parts.push_back({tailTo, tailTo + own, 0});
    return cut;
}

OpenJTalkSynth::OpenJTalkSynth(OpenJTalkInstall install, QObject *parent)
    : SpeechSynth(parent), m_install(std::move(install))
{
    m_voice = m_install.voices.value(0);
}

LinePlayer *OpenJTalkSynth::player()
{
    // Made at the first line spoken: the sound engine's module is loaded then.
    if (m_player)
        return m_player.get();
    MediaModule *module = mediaModule();
    if (!module)
        return nullptr;
    m_player = module->createLinePlayer();
    if (!m_player)
        return nullptr;
    m_player->setVolume(m_volume);
    m_player->setEventHandler([this](LinePlayer::Event event) {
        if (m_state != SpeechEngine::State::Speaking)
            return;
        if (event == LinePlayer::Event::Failed) {
            setState(SpeechEngine::State::Error);
            return;
        }
        // Between two pieces the player may run dry when the next is late: the line goes on.
        if (m_waitedLine)
            return;
        if (event == LinePlayer::Event::Late || m_nextPiece < m_pieces.size()) {
            ++m_lateJoins;
            return;
        }
        m_linePlaying = false;
        setState(SpeechEngine::State::Ready);
    });
    return m_player.get();
}

OpenJTalkSynth::~OpenJTalkSynth()
{
    stop();
    dropPrepared();
    m_player.reset();
}

QList<VoiceChoice> OpenJTalkSynth::voices() const
{
    QList<VoiceChoice> list;
    for (const QString &file : m_install.voices)
        list.append({file, QFileInfo(file).completeBaseName()});
    return list;
}

void OpenJTalkSynth::apply(const SpeechSettings &settings)
{
    const QString voice =
        m_install.voices.contains(settings.voice) ? settings.voice : m_install.voices.value(0);
    const double speed = std::pow(2.0, settings.rate / 10.0); // half to double speed
    const double halfTones = settings.pitch * 0.6;            // up to six half-tones either way
    // Lines made with another voice, speed or pitch are of no use any more.
    if (voice != m_voice || speed != m_speed || halfTones != m_halfTones)
        dropPrepared();
    m_voice = voice;
    m_speed = speed;
    m_halfTones = halfTones;
    m_volume = float(settings.volume) / float(SpeechSettings::kMaxVolume);
    if (m_player)
        m_player->setVolume(m_volume);
}

QStringList OpenJTalkSynth::arguments(const QString &textFile, const QString &wavFile,
                                      const QString &traceFile, double quicker) const
{
    QStringList args{QStringLiteral("-x"),  m_install.dictionary,
                     QStringLiteral("-m"),  m_voice,
                     QStringLiteral("-r"),  QString::number(m_speed * quicker, 'f', 3),
                     QStringLiteral("-fm"), QString::number(m_halfTones, 'f', 2),
                     QStringLiteral("-ot"), traceFile};
    if (wavFile.isEmpty()) // the same 5 ms frames, so the same timing, at a rate with little to compute
        args << QStringLiteral("-s") << QStringLiteral("1000") << QStringLiteral("-p") << QStringLiteral("5");
    else
        args << QStringLiteral("-ow") << wavFile;
    return args << textFile;
}

int OpenJTalkSynth::pauseMs(SpeechPiece::Pause pause) const
{
    if (pause == SpeechPiece::Pause::None)
        return 0;
    // The pause open_jtalk times at 、 and 。 inside one text, on the Debian voice, by speed: the
    // median of the demo lines' 47 pauses at each. It shrinks much faster than the speech quickens:
    // the speed is met by shortening most what varies most.
    struct Point {
        double speed;
        double ms;
    };
    static constexpr Point kMeasured[] = {{0.5, 1170},  {0.75, 650}, {1.0, 370},
                                          {1.072, 330}, {1.5, 90},   {2.0, 25}};
    const double at = std::clamp(m_speed, kMeasured[0].speed, std::end(kMeasured)[-1].speed);
    const Point *hi = std::upper_bound(std::begin(kMeasured), std::end(kMeasured) - 1, at,
                                       [](double s, const Point &p) { return s < p.speed; });
    const Point *lo = hi - 1;
    // Straight between the measured speeds, on a scale of octaves of speed.
    const double t = std::log2(at / lo->speed) / std::log2(hi->speed / lo->speed);
    return int(std::lround(lo->ms + t * (hi->ms - lo->ms)));
}

QString OpenJTalkSynth::keyOf(const QString &text) const
{
    return m_voice + u'|' + QString::number(m_speed, 'f', 3) + u'|' + QString::number(m_halfTones, 'f', 2) +
           u'|' + text;
}

void OpenJTalkSynth::setState(SpeechEngine::State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

std::shared_ptr<OpenJTalkSynth::Job> OpenJTalkSynth::startJob(const QString &text, const QString &stem,
                                                              Run run, double quicker)
{
    auto job = std::make_shared<Job>();
    job->text = text;
    if (run != Run::TimingOnly)
        job->wav = m_dir.filePath(stem + QStringLiteral(".wav"));
    job->trace = m_dir.filePath(stem + QStringLiteral(".trace"));
    const QString textFile = m_dir.filePath(stem + QStringLiteral(".txt"));
    QFile file(textFile);
    // The dictionary is UTF-8; a line break would only end the text early.
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(line.toUtf8() + '\n') < 0) {
        job->done = true;
        return job;
    }
    file.close();
    job->process = new QProcess(this);
    job->process->setProcessChannelMode(QProcess::MergedChannels);
    job->process->setStandardOutputFile(QProcess::nullDevice());
    // A line made ahead gives way to the window and to the line being spoken.
    if (run == Run::Ahead)
        job->process->setChildProcessModifier([] { (void)::nice(10); });
    const std::weak_ptr<Job> weak = job;
    connect(job->process, &QProcess::finished, this, [this, weak](int code, QProcess::ExitStatus status) {
        if (const std::shared_ptr<Job> j = weak.lock()) {
            j->done = true;
            j->ok = status == QProcess::NormalExit && code == 0 &&
                    (j->wav.isEmpty() || QFileInfo(j->wav).size() > 44);
            if (j->ok)
                j->phones = readPhones(j->trace);
            jobFinished(j);
        }
    });
    connect(job->process, &QProcess::errorOccurred, this, [this, weak](QProcess::ProcessError error) {
        if (const std::shared_ptr<Job> j = weak.lock(); j && error == QProcess::FailedToStart) {
            j->done = true;
            jobFinished(j);
        }
    });
    ++m_runs;
    job->process->start(m_install.program, arguments(textFile, job->wav, job->trace, quicker));
    return job;
}

void OpenJTalkSynth::dropJob(Job &job)
{
    if (m_player)
        m_player->forget(job.wav);
    if (QProcess *process = job.process) {
        job.process = nullptr;
        process->disconnect(this);
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
        } else {
            // Killed and let go once it has ended: the window never waits for it.
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
            connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
            process->kill();
        }
    }
    if (!job.wav.isEmpty())
        QFile::remove(job.wav);
    QFile::remove(job.trace);
    QFile::remove(job.trace.chopped(6) + QStringLiteral(".txt"));
}

void OpenJTalkSynth::jobFinished(const std::shared_ptr<Job> &job)
{
    if (job->process) {
        job->process->disconnect(this);
        job->process->deleteLater();
        job->process = nullptr;
    }
    if (job == m_waitedLine) {
        m_waitedLine.reset();
        LinePlayer *lines = job->ok ? player() : nullptr;
        if (!lines) {
            setState(SpeechEngine::State::Error);
        } else {
            m_linePlaying = true;
            lines->play(job->wav);
        }
    } else if (job == m_timing ||
               std::find(m_pieceJobs.begin(), m_pieceJobs.end(), job) != m_pieceJobs.end() ||
               std::find(m_pieceTimings.begin(), m_pieceTimings.end(), job) != m_pieceTimings.end()) {
        feedPieces();
    } else if (job->ok && std::any_of(m_prepared.begin(), m_prepared.end(),
                                      [&job](const Prepared &p) { return p.job == job; })) {
        // Made ahead: decoded ahead too, so that speaking it only starts it.
        if (LinePlayer *lines = player())
            lines->preload(job->wav);
    }
    startPrepared();
}

std::span<const Phone> OpenJTalkSynth::lineFrom(std::size_t i) const
{
    if (!m_timing || !m_timing->done || m_timing->phones.empty())
        return {};
    std::span<const Phone> line(m_timing->phones);
    if (line.front().name == u"sil")
        line = line.subspan(1);
    for (std::size_t p = 0; p < i; ++p) {
        // The same sounds at any speed: those of its timing while it is being made.
        const Job *made =
            m_pieceJobs[p] && m_pieceJobs[p]->done ? m_pieceJobs[p].get() : m_pieceTimings[p].get();
        if (!made)
            return {};
        const std::size_t took = cutPiece(made->phones, line, false, 0, 0).lineSounds;
        if (!took)
            return {};
        line = line.subspan(took);
    }
    return line;
}

std::optional<double> OpenJTalkSynth::quickerFor(std::size_t i) const
{
    for (std::size_t p = 0; p < i; ++p) {
        const bool known =
            (m_pieceJobs[p] && m_pieceJobs[p]->done) || (m_pieceTimings[p] && m_pieceTimings[p]->done);
        if (!known)
            return std::nullopt; // where it begins in the line is not known yet
    }
    const std::span<const Phone> alone = spoken(m_pieceTimings[i]->phones);
    const std::span<const Phone> line = lineFrom(i);
    if (alone.empty() || line.size() < alone.size() || !sameSounds(alone, line.first(alone.size())))
        return 1.0;
    const double inLine = line[alone.size() - 1].toMs - line.front().fromMs;
    return std::clamp((alone.back().toMs - alone.front().fromMs) / inLine, 0.8, 1.25);
}

void OpenJTalkSynth::feedPieces()
{
    while (m_nextPiece < m_pieces.size() && m_pieceJobs[m_nextPiece] && m_pieceJobs[m_nextPiece]->done) {
        const std::size_t i = m_nextPiece;
        Job &job = *m_pieceJobs[i];
        LinePlayer *lines = job.ok ? player() : nullptr;
        if (!lines) {
            setState(SpeechEngine::State::Error);
            return;
        }
        if (i > 0 && !m_cutAsInLine) {
            // The silence after the piece before follows the line's timing once it is known.
            if (m_timing && !m_timing->done)
                break; // made beside the first piece, and much quicker than a piece: waited for
            const PieceCut exact = cutPiece(m_pieceJobs[i - 1]->phones, lineFrom(i - 1), false, 0, 0);
            if (exact.lineSounds)
                m_cut.after = std::max(0, exact.tailMs - (m_cut.tailMs - m_cut.after));
        }
        const std::optional<int> before = i == 0 ? std::nullopt : std::optional<int>(m_cut.after);
        m_cut =
            cutPiece(job.phones, lineFrom(i), i + 1 == m_pieces.size(), pauseMs(m_pieces[i].after), before);
        m_cutAsInLine = m_cut.lineSounds > 0;
        ++m_nextPiece;
        m_linePlaying = true;
        // The file is read by the player in the background; it goes with the line's other pieces.
        for (const LinePart &part : m_cut.parts) {
            lines->append(job.wav, part);
            if (m_state != SpeechEngine::State::Speaking)
                return; // the player failed, or the line was stopped meanwhile
        }
    }
    // Keep a few pieces being made ahead of the one playing. At a speed other than 1 the synthesiser
    // quickens a short text less than the same words in a long one: a piece after the first is timed
    // first and made at the speed that gives it its length in the line.
    int running = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        running +=
            (m_pieceJobs[i] && !m_pieceJobs[i]->done) || (m_pieceTimings[i] && !m_pieceTimings[i]->done);
    for (std::size_t i = m_nextPiece; i < m_pieces.size() && running < kPiecesAtOnce; ++i) {
        if (m_pieceJobs[i])
            continue;
        const QString stem = QStringLiteral("piece%1-%2").arg(m_serial).arg(i);
        double quicker = 1.0;
        if (i > 0 && m_speed != 1.0 && m_timing) {
            std::shared_ptr<Job> &timing = m_pieceTimings[i];
            if (!timing) {
                timing = startJob(m_pieces[i].text, stem + QStringLiteral("-timing"), Run::TimingOnly);
                running += !timing->done;
                continue;
            }
            const std::optional<double> known = timing->done && m_timing->done ? quickerFor(i) : std::nullopt;
            if (!known)
                continue;
            quicker = *known;
        }
        m_pieceJobs[i] = startJob(m_pieces[i].text, stem, Run::Now, quicker);
        ++running;
        if (m_pieceJobs[i]->done && !m_pieceJobs[i]->ok) { // could not even be started
            setState(SpeechEngine::State::Error);
            return;
        }
    }
}

bool OpenJTalkSynth::stop()
{
    for (const auto &job : m_pieceJobs) {
        if (job)
            dropJob(*job);
    }
    for (const auto &job : m_pieceTimings) {
        if (job)
            dropJob(*job);
    }
    m_pieceJobs.clear();
    m_pieceTimings.clear();
    m_pieces.clear();
    m_nextPiece = 0;
    m_cutAsInLine = false;
    if (m_timing)
        dropJob(*m_timing);
    m_timing.reset();
    // A prepared line being made goes on being made; it is only no longer waited for.
    m_waitedLine.reset();
    if (m_player)
        m_player->stop();
    m_linePlaying = false;
    setState(SpeechEngine::State::Ready);
    return true;
}

bool OpenJTalkSynth::speak(const QString &text)
{
    stop();
    if (text.trimmed().isEmpty())
        return true;
    if (!m_dir.isValid() || m_voice.isEmpty()) {
        setState(SpeechEngine::State::Error);
        return false;
    }
    ++m_serial;
    m_lateJoins = 0;
    setState(SpeechEngine::State::Speaking);
    const QString key = keyOf(text);
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->key != key || !it->job || !it->job->done || !it->job->ok)
            continue;
        m_prepared.splice(m_prepared.begin(), m_prepared, it);
        m_waitedLine = it->job;
        jobFinished(it->job); // ready: played at once
        return true;
    }
    // Not made yet (a line still being made ahead would take longer than its first piece): made and
    // played piece by piece, the first as soon as it is made.
    m_pieces = splitForSpeech(text);
    m_pieceJobs.assign(m_pieces.size(), nullptr);
    m_pieceTimings.assign(m_pieces.size(), nullptr);
    if (!m_pieces.empty())
        m_pieceJobs[0] = startJob(m_pieces[0].text, QStringLiteral("piece%1-0").arg(m_serial), Run::Now);
    // Started right after the first piece, which is waited for.
    if (m_pieces.size() > 1)
        m_timing = startJob(text, QStringLiteral("timing%1").arg(m_serial), Run::TimingOnly);
    feedPieces();
    return m_state != SpeechEngine::State::Error;
}

void OpenJTalkSynth::prepare(const QStringList &texts)
{
    // The likeliest ends up first; lines already made or being made keep their job.
    for (auto text = texts.crbegin(); text != texts.crend(); ++text) {
        if (text->trimmed().isEmpty())
            continue;
        const QString key = keyOf(*text);
        auto it = std::find_if(m_prepared.begin(), m_prepared.end(),
                               [&key](const Prepared &p) { return p.key == key; });
        if (it != m_prepared.end())
            m_prepared.splice(m_prepared.begin(), m_prepared, it);
        else
            m_prepared.push_front({key, *text, nullptr});
    }
    while (int(m_prepared.size()) > kPreparedLines) {
        Prepared &last = m_prepared.back();
        if (last.job && last.job == m_waitedLine)
            break; // the line being spoken stays
        if (last.job)
            dropJob(*last.job);
        m_prepared.pop_back();
    }
    startPrepared();
}

void OpenJTalkSynth::startPrepared()
{
    // One at a time, in the background, the likeliest first.
    for (const Prepared &p : m_prepared) {
        if (p.job && !p.job->done)
            return;
    }
    for (Prepared &p : m_prepared) {
        if (p.job)
            continue;
        p.job = startJob(p.text, QStringLiteral("line%1").arg(++m_serial), Run::Ahead);
        if (!p.job->done)
            return;
    }
}

void OpenJTalkSynth::dropPrepared()
{
    // The line being spoken is still finished and played, but no longer kept.
    for (Prepared &p : m_prepared) {
        if (p.job && p.job != m_waitedLine)
            dropJob(*p.job);
    }
    m_prepared.clear();
}

bool OpenJTalkSynth::isPrepared(const QString &text) const
{
    const QString key = keyOf(text);
    return std::any_of(m_prepared.begin(), m_prepared.end(), [&key](const Prepared &p) {
        return p.key == key && p.job && p.job->done && p.job->ok;
    });
}

int OpenJTalkSynth::preparing() const
{
    return int(std::count_if(m_prepared.begin(), m_prepared.end(),
                             [](const Prepared &p) { return p.job && !p.job->done; }));
}

} // namespace audio
