#pragma once

#include <QString>

#include <map>

// Why sound files cannot be played: said once per file on standard error (again only when the
// reason changes), and kept for the options dialog's sound page.
namespace audio {

class SoundProblems {
public:
    // What the device found reading `path`; an empty `why` means it plays.
    void tell(const QString &path, const QString &why);
    // Why the file cannot be played, or empty when nothing is known against it.
    QString problem(const QString &path) const;

private:
    std::map<QString, QString> m_problems; // by absolute path
};

} // namespace audio
