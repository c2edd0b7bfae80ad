#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// Records the test server's null sink as a listener would hear it (parec on its monitor), and finds
// the sounds in the recording: stretches louder than a threshold, apart by more than a short gap.
class MonitorRecorder {
public:
    static constexpr int kRate = 16000;

    struct Sound {
        double startMs;
        double lengthMs;
    };

    ~MonitorRecorder() { stop(); }

    // Empty on success, otherwise why it could not record. The server must be running.
    QString start(const QString &sink = QStringLiteral("k27test"));
    // Lets the last sound reach the file, then stops recording.
    void stop();

    // The sounds heard: samples above `threshold` (of 32767), stretches closer than `mergeMs` joined.
    std::vector<Sound> sounds(int threshold = 600, double mergeMs = 40) const;
    // Stretches where the sink was fed nothing at all (every sample exactly 0), as a starved player
    // leaves them, from `minMs` to `maxMs` long.
    std::vector<Sound> dropouts(double minMs = 3, double maxMs = 300) const;
    // The sounds as a listener tells them on a busy machine: as sounds(), but a dropout of up to
    // `dropoutMs` joins the sounds on its sides, and no sound's length counts its dropouts.
    std::vector<Sound> soundsThroughDropouts(int threshold = 600, double mergeMs = 40,
                                             double dropoutMs = 80) const;
    // Longest stretch of silence inside the span from the first to the last sound, in ms.
    double longestGapMs(int threshold = 600) const;
    // How much has been recorded so far, in ms.
    double recordedMs() const;
    QString file() const { return m_file; }
    // Copies the recording (raw 16-bit mono at kRate) as `name` into the folder K27_RECORDING_DIR
    // names, for listening to it afterwards; nothing when it is not set.
    void keep(const QString &name) const;

private:
    std::vector<short> samples() const;

    QTemporaryDir m_dir;
    QString m_file;
    QProcess m_parec;
};
