/*
 * Plays sound files on named channels by turning each request into close, open and play calls on a
 * backend. The file's ending picks the device type, and the base name plus the channel gives the
 * alias under which the sound is opened. Reasons why files cannot be played come back through a
 * handler and are kept in m_problems.
 */
#include "audio/SoundChannels.h"
#include "core/files/ProgramFolder.h"

#include "core/time/InputHold.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace audio {

std::optional<DeviceType> deviceTypeFor(const QString &path)
{
    // The cut comes before the trim, so a trailing space costs a letter: "a.mp3 " gives "P3" and
    // is not played.
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == u"WAV")
        return DeviceType::WaveAudio;
    if (ending == u"MP3")
        return DeviceType::MpegVideo;
    if (ending == u"MID")
        return DeviceType::Sequencer;
    return std::nullopt;
}

QString programBaseName()
{
    if (QCoreApplication::instance()) {
        const QString name = core::files::programLocation().baseName;
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("K27");
}

SoundChannels::SoundChannels(SoundBackend &backend, QString baseName, core::Clock &clock)
    : m_backend(backend), m_baseName(std::move(baseName)), m_clock(clock)
{
    m_backend.setProblemHandler(
        [this](const QString &path, const QString &why) { m_problems.tell(path, why); });
}

void SoundChannels::PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs)
{
    // A missing file leaves the channel's current sound playing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString name = alias(channel);
    // Closed before the ending is checked: an existing file of an unknown type therefore silences
    // the channel, unlike a missing one.
    m_backend.close(name);
    const std::optional<DeviceType> type = deviceTypeFor(path);
    if (!type)
        return;
    if (!m_backend.open(path, *type, name))
        return;
    if (wait) {
        // Nothing an operator does runs inside the wait; it runs after it.
        const core::InputHold hold;
        // The hold lasts to the end of this block, so it covers the pause as well as the sound.
        m_backend.playToEnd(name);
        if (pauseMs > 0)
            m_clock.wait(pauseMs);
    } else {
        m_backend.stop(name);
        m_backend.play(name);
    }
}

void SoundChannels::prepare(const QStringList &paths)
{
    QList<std::pair<QString, DeviceType>> files;
    for (const QString &path : paths) {
        const std::optional<DeviceType> type = deviceTypeFor(path);
        if (type && !path.isEmpty() && QFileInfo(path).isFile())
            files.append({path, *type});
    }
    if (!files.isEmpty())
        m_backend.prepare(files);
}

void SoundChannels::CloseAllSnd()
{
    for (const QString &channel :
         {core::channel::S1, core::channel::S2, core::channel::S3, core::channel::S4})
        m_backend.close(alias(channel));
}

} // namespace audio
