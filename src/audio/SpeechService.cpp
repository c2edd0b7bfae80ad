/*
 * Passes speech calls on to one current synthesiser, chosen by use() from a map that creates each
 * engine on first need and keeps it for the life of the service. create() tries engines until
 * use() accepts one. The dialog works on the live service, so showAdjustDialog() keeps the earlier
 * settings to go back to.
 */
#include "audio/SpeechService.h"

#include "audio/SpeechAdjustDialog.h"

namespace audio {

std::unique_ptr<SpeechService> SpeechService::create(const QString &settingsPath)
{
    const SpeechSettings settings = SpeechSettings::load(settingsPath);
    std::unique_ptr<SpeechService> service(new SpeechService(settingsPath, settings));
    // After the engine the settings name, the engines in the order installedSpeechEngines() prefers;
    // one that is not installed fails in use(). Not asking which are installed leaves the media
    // module unloaded at start-up when Open JTalk speaks.
    QStringList order;
    // With "system" saved the order is system, openjtalk, system; the repeat is reached only after
    // the first two have failed.
    if (!settings.engine.isEmpty())
        order << settings.engine;
    order << SpeechSynth::kOpenJTalk << SpeechSynth::kSystem;
    for (const QString &engine : order) {
        SpeechSettings choice = settings;
        if (engine != settings.engine) {
            choice.engine = engine;
            // The saved voice id belongs to the engine named in the file and means nothing to
            // another. The file itself stays as it is until the dialog is accepted.
            choice.voice.clear();
        }
        if (service->use(choice))
            return service;
    }
    return nullptr;
}

SpeechService::SpeechService(QString settingsPath, SpeechSettings settings)
    : m_settingsPath(std::move(settingsPath)), m_settings(std::move(settings))
{
}

SpeechSynth *SpeechService::synth(const QString &engine)
{
    auto it = m_synths.find(engine);
    if (it == m_synths.end()) {
        std::unique_ptr<SpeechSynth> created = createSpeechSynth(engine);
        // A failure is not remembered, so an engine that could not be created is tried again at
        // the next request.
        if (!created)
            return nullptr;
        connect(created.get(), &SpeechSynth::stateChanged, this, [this, raw = created.get()](State state) {
            // Engines left in the map stay connected; only the one in use may report its state as
            // the service's.
            if (raw == m_current)
                Q_EMIT stateChanged(state);
        });
        it = m_synths.emplace(engine, std::move(created)).first;
    }
    return it->second.get();
}

bool SpeechService::use(const SpeechSettings &settings)
{
    SpeechSynth *next = synth(settings.engine);
    if (!next)
        return false;
    // The old engine is stopped while it is still m_current, so a state change it reports during
    // the stop is still passed on.
    if (m_current && m_current != next)
        m_current->stop();
    next->apply(settings);
    m_current = next;
    m_engine = settings.engine;
    m_settings = settings;
    return true;
}

bool SpeechService::saveSettings() const
{
    return m_settings.save(m_settingsPath);
}

QList<VoiceChoice> SpeechService::engines() const
{
    return installedSpeechEngines();
}

QList<VoiceChoice> SpeechService::voices(const QString &engine)
{
    SpeechSynth *s = synth(engine);
    return s ? s->voices() : QList<VoiceChoice>{};
}

bool SpeechService::speak(const QString &text)
{
    return m_current && m_current->speak(text);
}

bool SpeechService::stop()
{
    return m_current && m_current->stop();
}

void SpeechService::prepare(const QStringList &texts)
{
    if (m_current)
        m_current->prepare(texts);
}

SpeechEngine::State SpeechService::state() const
{
    return m_current ? m_current->state() : State::Error;
}

void SpeechService::showAdjustDialog(QWidget *owner, const QString &title)
{
    // This must be a copy, because the test button overwrites m_settings through use().
    const SpeechSettings before = m_settings;
    SpeechAdjustDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    if (dialog.exec() == QDialog::Accepted && use(dialog.settings())) {
        // A settings file that cannot be written keeps the choice for this run.
        saveSettings();
        return;
    }
    // Reached on cancel and also when the accepted engine cannot be started. A sample still being
    // spoken is cut off before the earlier settings return.
    stop();
    use(before);
}

std::unique_ptr<SpeechEngine> createSpeechEngine()
{
    // When the program's folder is not known the path is empty: loading then gives the defaults
    // and saving fails.
    return SpeechService::create(speechSettingsPath());
}

} // namespace audio
