#include "audio/QtSpeechSynth.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

namespace audio {

namespace {

SpeechEngine::State fromQt(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
    case QTextToSpeech::Paused:
        return SpeechEngine::State::Speaking;
    case QTextToSpeech::Error:
        return SpeechEngine::State::Error;
    default:
        return SpeechEngine::State::Ready;
    }
}

} // namespace

QString QtSpeechSynth::platformEngine()
{
    const QStringList installed = QTextToSpeech::availableEngines();
    for (const char *name : {"speechd", "sapi", "winrt", "darwin", "macos", "android", "flite"}) {
        if (installed.contains(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    }
    return {};
}

QtSpeechSynth::QtSpeechSynth(const QString &engineName, QObject *parent)
    : SpeechSynth(parent), m_engineName(engineName), m_tts(new QTextToSpeech(engineName, this))
{
    connect(m_tts, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { Q_EMIT stateChanged(fromQt(state)); });
    // Japanese where the engine has it: espeak-ng reads kana with its Japanese voice.
    for (const QLocale &locale : m_tts->availableLocales()) {
        if (locale.language() == QLocale::Japanese) {
            m_tts->setLocale(locale);
            break;
        }
    }
}

QtSpeechSynth::~QtSpeechSynth()
{
    if (usable())
        m_tts->stop();
}

bool QtSpeechSynth::usable() const
{
    return !m_engineName.isEmpty() && m_tts->engine() == m_engineName &&
           m_tts->state() != QTextToSpeech::Error;
}

QString QtSpeechSynth::errorString() const
{
    return m_tts->errorString();
}

bool QtSpeechSynth::speak(const QString &text)
{
    if (m_tts->state() == QTextToSpeech::Error)
        return false;
    m_tts->say(text);
    return m_tts->state() != QTextToSpeech::Error;
}

bool QtSpeechSynth::stop()
{
    m_tts->stop();
    return m_tts->state() != QTextToSpeech::Error;
}

SpeechEngine::State QtSpeechSynth::state() const
{
    return fromQt(m_tts->state());
}

QList<VoiceChoice> QtSpeechSynth::voices() const
{
    QList<VoiceChoice> list;
    for (const QVoice &voice : m_tts->availableVoices())
        list.append({voice.name(), voice.name()});
    return list;
}

void QtSpeechSynth::apply(const SpeechSettings &settings)
{
    for (const QVoice &voice : m_tts->availableVoices()) {
        if (voice.name() == settings.voice) {
            m_tts->setVoice(voice);
            break;
        }
    }
    m_tts->setRate(settings.rate / 10.0);
    m_tts->setPitch(settings.pitch / 10.0);
    m_tts->setVolume(settings.volume / double(SpeechSettings::kMaxVolume));
}

} // namespace audio
