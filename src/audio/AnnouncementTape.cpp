/*
 * Joins a list of spoken lines and the position on it to a speech engine that may be absent, and
 * reports the state of the tape frame through signals. InitTape tries to create the engine,
 * LoadTape fills the list, and each move then goes through announce, which plays an optional sound
 * before SpeakTape speaks the line. After a load or a spoken line, the engine is given the
 * neighbouring lines to prepare.
 */
#include "audio/AnnouncementTape.h"

#include "audio/SpeechTexts.h"
#include "core/files/ReplaceFile.h"
#include "core/tape/TapeFile.h"
#include "platform/CompanionLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace audio {

AnnouncementTape::AnnouncementTape(const core::Options &options, core::SoundPlayer &sound,
                                   platform::CompanionLibrary &companion, EngineFactory createEngine,
                                   QObject *parent)
    : core::TapePlayer(parent), m_options(options), m_sound(sound), m_companion(companion),
      m_createEngine(std::move(createEngine)), m_caption(texts::kTapeUnavailable)
{
}

AnnouncementTape::~AnnouncementTape() = default;

bool AnnouncementTape::onVista() const
{
    return m_companion.GetOsInfo() == u"Windows Vista";
}

void AnnouncementTape::setFrameEnabled(bool enabled)
{
    // The signal goes out only on a real change, so repeated calls cost listeners nothing.
    if (m_frameEnabled == enabled)
        return;
    m_frameEnabled = enabled;
    Q_EMIT frameChanged(m_frameEnabled, m_caption);
}

void AnnouncementTape::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    Q_EMIT frameChanged(m_frameEnabled, m_caption);
}

void AnnouncementTape::setButtonsEnabled(bool enabled)
{
    if (m_buttonsEnabled == enabled)
        return;
    m_buttonsEnabled = enabled;
    Q_EMIT buttonsEnabledChanged(enabled);
}

void AnnouncementTape::InitTape()
{
    // On Vista, or with an empty factory, no engine is created. The factory may also return null;
    // both cases end as an unavailable tape.
    if (!onVista() && m_createEngine)
        m_engine = m_createEngine();
    m_available = m_engine != nullptr;
    setCaption(m_available ? texts::kTapeAvailable : texts::kTapeUnavailable);
    setFrameEnabled(m_available);
}

QString AnnouncementTape::tapeFilePath(const QString &folder, const QString &route)
{
    const QString name = route + QStringLiteral("tp.csv");
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile())
        return exact;
    // An empty folder is listed as the current one, but the result is still built from the empty
    // prefix: route 12 with a file 12TP.CSV gives just "12TP.CSV". Entries are sorted by name, so
    // the first match wins when several differ only in case.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    // With no match the exact name is returned, and the reader then reports the failure.
    return exact;
}

void AnnouncementTape::LoadTape(const QString &folder, const QString &route)
{
    if (onVista())
        return;
    // A missing file fails before anything has changed: the previous tape stays.
    const core::files::ReadResult file =
        core::files::readFile(tapeFilePath(folder, route), core::kLargestTapeFile);
    using core::files::ReadFailure;
    if (file.failure == ReadFailure::Missing || file.failure == ReadFailure::NotAFile ||
        file.failure == ReadFailure::CannotOpen) {
        setFrameEnabled(false);
        return;
    }
    core::TapeRead read =
        file.ok() ? core::readTapeFile(file.bytes) : core::TapeRead{{}, QStringLiteral("unreadable")};
    if (!read.ok()) {
        // A file that was found but cannot be read leaves no tape, not half of one.
        m_tape.replace({});
        setFrameEnabled(false);
        return;
    }
    m_tape.replace(std::move(read.entries));
    prepareAround(0);
    if (m_available) {
        setFrameEnabled(true);
        setButtonsEnabled(true);
    }
}

void AnnouncementTape::announce(core::TapeDirection direction, int pos)
{
    // The flag belongs to the line just reached, so the tape must have moved before this call. The
    // sound is started before the speech, and the options decide whether PlaySnd waits for it.
    if (const std::optional<QString> sound =
            core::preAnnouncementSound(m_options, direction, m_tape.soundFlag(pos)))
        m_sound.PlaySnd(*sound, core::preAnnouncementChannel(direction),
                        core::waitsForPreAnnouncementSound(m_options), 0);
    SpeakTape(pos);
}

void AnnouncementTape::TapeNext()
{
    // When the tape yields no position, neither sound nor speech is started.
    if (const std::optional<int> pos = m_tape.next())
        announce(core::TapeDirection::Next, *pos);
}

void AnnouncementTape::TapeBack()
{
    if (const std::optional<int> pos = m_tape.back())
        announce(core::TapeDirection::Back, *pos);
}

void AnnouncementTape::SpeakTape(int pos)
{
    // Engine failures end the announcement silently.
    if (!m_engine || !m_engine->stop())
        return;
    if (!m_engine->speak(m_tape.text(pos)))
        return;
    prepareAround(pos);
    // An engine left in its fault state is stopped once more, so the next line starts clean.
    if (m_engine->state() == SpeechEngine::State::Error)
        m_engine->stop();
}

void AnnouncementTape::prepareAround(int pos)
{
    // What "送り" speaks next, then what the one after it and "戻し" would.
    if (!m_engine)
        return;
    QStringList texts;
    // The order is the priority: with 5 lines, position 3 gives 4, 5, 2, and position 5 gives only
    // 4.
    for (int next : {pos + 1, pos + 2, pos - 1}) {
        if (next >= 1 && next <= m_tape.TapeCount())
            texts << m_tape.text(next);
    }
    m_engine->prepare(texts);
}

void AnnouncementTape::StopTape()
{
    if (m_engine)
        m_engine->stop();
}

void AnnouncementTape::ShowTapeAdjust(QWidget *owner)
{
    if (m_engine)
        m_engine->showAdjustDialog(owner, texts::kAdjustTitle);
}

void AnnouncementTape::ReleaseTape()
{
    // Speech is stopped before the engine is destroyed. Afterwards the pointer is null, which the
    // other methods check, so later calls do not reach an engine.
    if (m_engine)
        m_engine->stop();
    m_engine.reset();
}

} // namespace audio
