/*
 * Runs parec on a sink's monitor as a child process that writes raw samples to a file in a
 * temporary folder, then measures that file. A recording goes through start(), the sounds under
 * test and stop(); only after stop() is the tail sure to have had time to arrive. Every
 * measurement rereads the file through samples() and turns sample positions into milliseconds from
 * its beginning. sounds() and dropouts() scan the samples themselves, while
 * soundsThroughDropouts() and longestGapMs() work on their results.
 */
#include "MonitorRecorder.h"

#include "core/time/SystemClock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

QString MonitorRecorder::start(const QString &sink)
{
    m_file = m_dir.filePath(QStringLiteral("monitor.raw"));
    m_parec.setStandardOutputFile(m_file);
    m_parec.setStandardErrorFile(m_dir.filePath(QStringLiteral("parec.log")));
    // The analysis depends on this format: one channel of 16-bit samples at kRate makes the file a
    // plain array of shorts, with no header to skip.
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                   QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=100")});
    if (!m_parec.waitForStarted(10000))
        return QStringLiteral("parec did not start: ") + m_parec.errorString();
    // Recording has begun once the first bytes of silence arrive.
    core::SystemClock clock;
    // 400 rounds of 25 ms give the 10 s named in the message below. The process state is checked
    // in each round, so a parec that exits early is reported without waiting them out.
    for (int i = 0; i < 400 && QFileInfo(m_file).size() == 0; ++i) {
        if (m_parec.state() != QProcess::Running)
            return QStringLiteral("parec ended at once (no server?)");
        clock.wait(25);
    }
    if (QFileInfo(m_file).size() == 0)
        return QStringLiteral("parec recorded nothing in 10 s");
    return {};
}

void MonitorRecorder::stop()
{
    // Makes a second call harmless, which the destructor relies on after an explicit stop().
    if (m_parec.state() == QProcess::NotRunning)
        return;
    // The server hands parec the monitor's samples a fragment (100 ms) at a time.
    core::SystemClock clock;
    // Four fragments' worth of time, so that the end of the last sound is in the file before parec
    // is told to quit.
    clock.wait(400);
    m_parec.terminate();
    if (!m_parec.waitForFinished(5000)) {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
}

void MonitorRecorder::keep(const QString &name) const
{
    const QString dir = qEnvironmentVariable("K27_RECORDING_DIR");
    if (dir.isEmpty())
        return;
    // QFile::copy() does not overwrite, so a recording kept by an earlier run has to go first.
    QFile::remove(dir + u'/' + name);
    QFile::copy(m_file, dir + u'/' + name);
}

double MonitorRecorder::recordedMs() const
{
    // Two bytes a sample: 32000 bytes are 16000 samples, which at kRate is 1000 ms.
    return double(QFileInfo(m_file).size()) / 2 * 1000 / kRate;
}

std::vector<short> MonitorRecorder::samples() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The division drops an odd last byte, which a file still being written may have, and keeps
    // the copy below within both buffers.
    std::vector<short> out(std::size_t(bytes.size()) / 2);
    std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

std::vector<MonitorRecorder::Sound> MonitorRecorder::sounds(int threshold, double mergeMs) const
{
    const std::vector<short> pcm = samples();
    // Loud or quiet by blocks of 2 ms: a tone crosses zero, its peak over a block does not.
    constexpr int kBlock = kRate / 500;
    std::vector<Sound> found;
    // A block is 16000 / 500 = 32 samples. A remainder shorter than that at the end of the
    // recording is not examined.
    for (std::size_t b = 0; b + kBlock <= pcm.size(); b += kBlock) {
        int peak = 0;
        for (int i = 0; i < kBlock; ++i)
            peak = std::max(peak, std::abs(int(pcm[b + std::size_t(i)])));
        if (peak < threshold)
            continue;
        const double ms = double(b) * 1000.0 / kRate;
        // The gap runs from the end of the last sound to this block. With mergeMs 40, a sound from
        // 100 to 104 ms and a loud block at 140 ms are 36 ms apart, so the sound grows to 142 -
        // 100 = 42 ms.
        if (!found.empty() && ms - (found.back().startMs + found.back().lengthMs) <= mergeMs)
            found.back().lengthMs = ms + 2.0 - found.back().startMs;
        else
            found.push_back({ms, 2.0});
    }
    return found;
}

std::vector<MonitorRecorder::Sound> MonitorRecorder::dropouts(double minMs, double maxMs) const
{
    const std::vector<short> pcm = samples();
    std::vector<Sound> found;
    for (std::size_t i = 0; i < pcm.size();) {
        if (pcm[i] != 0) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < pcm.size() && pcm[i] == 0)
            ++i;
        // 80 zero samples are 5 ms. A tone's zero crossing lasts a sample or so and falls below
        // the default minimum; a run longer than maxMs counts as ordinary silence.
        const double ms = double(i - start) * 1000.0 / kRate;
        if (ms >= minMs && ms <= maxMs)
            found.push_back({double(start) * 1000.0 / kRate, ms});
    }
    return found;
}

std::vector<MonitorRecorder::Sound> MonitorRecorder::soundsThroughDropouts(int threshold, double mergeMs,
                                                                           double dropoutMs) const
{
    const std::vector<Sound> drops = dropouts(3, dropoutMs);
    // Sums the parts of the dropouts that lie within the span: for 100 to 200 ms, a dropout from
    // 190 to 230 ms counts 10 ms.
    const auto droppedIn = [&drops](double from, double to) {
        double ms = 0;
        for (const Sound &d : drops)
            ms += std::max(0.0, std::min(to, d.startMs + d.lengthMs) - std::max(from, d.startMs));
        return ms;
    };
    std::vector<Sound> joined;
    for (const Sound &s : sounds(threshold, mergeMs)) {
        if (!joined.empty()) {
            const double end = joined.back().startMs + joined.back().lengthMs;
            // Only the silence that is not dropout counts as a gap. With mergeMs 20, sounds 60 ms
            // apart with a 50 ms dropout between them leave 10 ms and are joined.
            if (s.startMs - end - droppedIn(end, s.startMs) <= mergeMs) {
                joined.back().lengthMs = s.startMs + s.lengthMs - joined.back().startMs;
                continue;
            }
        }
        joined.push_back(s);
    }
    // Dropouts come off only now, because the loop above needs startMs + lengthMs to be the real
    // end of a sound in the recording.
    for (Sound &s : joined)
        s.lengthMs -= droppedIn(s.startMs, s.startMs + s.lengthMs);
    return joined;
}

double MonitorRecorder::longestGapMs(int threshold) const
{
    // Merging at 0 joins only adjacent loud blocks, so even one quiet block is a gap. With fewer
    // than two sounds the result is 0.
    const std::vector<Sound> all = sounds(threshold, 0);
    double gap = 0;
    for (std::size_t i = 1; i < all.size(); ++i)
        gap = std::max(gap, all[i].startMs - (all[i - 1].startMs + all[i - 1].lengthMs));
    return gap;
}
