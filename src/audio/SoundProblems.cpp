/*
 * Remembers, by absolute path, why a sound file cannot be played, and warns only when that reason
 * is new.
 */
#include "audio/SoundProblems.h"

#include <QFileInfo>

namespace audio {

void SoundProblems::tell(const QString &path, const QString &why)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (why.isEmpty()) {
        m_problems.erase(file);
        return;
    }
    // A file not yet listed gets an empty entry here, which differs from the non-empty reason, so
    // its first one is printed.
    QString &said = m_problems[file];
    if (said == why)
        return;
    said = why;
    qWarning("the sound %s cannot be played: %s", qUtf8Printable(file), qUtf8Printable(why));
}

QString SoundProblems::problem(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const auto it = m_problems.find(QFileInfo(path).absoluteFilePath());
    return it == m_problems.end() ? QString() : it->second;
}

} // namespace audio
