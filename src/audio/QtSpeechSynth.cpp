/*
 * Speaks through a speech object that the media module creates once, in the constructor, and
 * relays its state changes as this class's signal. If none was created, speaking and stopping
 * return false, the voice list is empty and the state is Error, so callers need no null check.
 */
#include "audio/QtSpeechSynth.h"

#include "audio/MediaModule.h"
#include "audio/MediaModuleLoader.h"

namespace audio {

QString QtSpeechSynth::platformEngine()
{
    MediaModule *module = mediaModule();
    return module ? module->platformSpeechEngine() : QString();
}

QtSpeechSynth::QtSpeechSynth(const QString &engineName, QObject *parent)
    : SpeechSynth(parent), m_engineName(engineName)
{
    if (MediaModule *module = mediaModule())
        m_speech = module->createSystemSpeech(engineName);
    // The handler holds a plain pointer to this object. That stays valid because the destructor
    // resets m_speech in its body, while signals can still be emitted.
    if (m_speech)
        m_speech->setStateHandler([this](SpeechEngine::State state) { Q_EMIT stateChanged(state); });
}

QtSpeechSynth::~QtSpeechSynth()
{
    // Its last state change (the stop of a line still spoken) is still told, as the synthesiser ends.
    m_speech.reset();
}

bool QtSpeechSynth::usable() const
{
    return m_speech && m_speech->usable();
}

QString QtSpeechSynth::errorString() const
{
    return m_speech ? m_speech->errorString() : QStringLiteral("the media module cannot be loaded");
}

bool QtSpeechSynth::speak(const QString &text)
{
    return m_speech && m_speech->speak(text);
}

bool QtSpeechSynth::stop()
{
    return m_speech && m_speech->stop();
}

SpeechEngine::State QtSpeechSynth::state() const
{
    return m_speech ? m_speech->state() : SpeechEngine::State::Error;
}

QList<VoiceChoice> QtSpeechSynth::voices() const
{
    return m_speech ? m_speech->voices() : QList<VoiceChoice>{};
}

void QtSpeechSynth::apply(const SpeechSettings &settings)
{
    if (m_speech)
        m_speech->apply(settings);
}

} // namespace audio
