/*
 * Wraps one QTextToSpeech object and translates its states into SpeechEngine states, both when
 * asked and through the handler. The engine name comes from outside, for which platformEngine()
 * offers a choice, and is kept so that usable() can compare it with what Qt really loaded.
 * Failures are read from Qt's state after a call rather than from the call itself.
 */
#include "audio/media/QtSystemSpeech.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

namespace audio {

namespace {

SpeechEngine::State fromQt(QTextToSpeech::State state)
{
    switch (state) {
    // A paused utterance is not finished, so it still counts as speaking.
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

QString QtSystemSpeech::platformEngine()
{
    const QStringList installed = QTextToSpeech::availableEngines();
    // The order here decides, not the order Qt reports: with flite and speechd both installed,
    // speechd is taken.
    for (const char *name : {"speechd", "sapi", "winrt", "darwin", "macos", "android", "flite"}) {
        if (installed.contains(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    }
    return {};
}

QtSystemSpeech::QtSystemSpeech(const QString &engineName)
    : m_engineName(engineName), m_tts(std::make_unique<QTextToSpeech>(engineName))
{
    QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, m_tts.get(),
                     [this](QTextToSpeech::State state) {
                         // The handler is looked up at each change, so it may be set or replaced
                         // after construction; while it is empty, changes are dropped.
                         if (m_stateHandler)
                             m_stateHandler(fromQt(state));
                     });
    // Japanese where the engine has it: espeak-ng reads kana with its Japanese voice.
    for (const QLocale &locale : m_tts->availableLocales()) {
        if (locale.language() == QLocale::Japanese) {
            m_tts->setLocale(locale);
            break;
        }
    }
}

QtSystemSpeech::~QtSystemSpeech()
{
    if (usable())
        m_tts->stop();
}

void QtSystemSpeech::setStateHandler(std::function<void(SpeechEngine::State)> handler)
{
    m_stateHandler = std::move(handler);
}

bool QtSystemSpeech::usable() const
{
    // An empty name makes Qt pick a default engine, which is not accepted here.
    return !m_engineName.isEmpty() && m_tts->engine() == m_engineName &&
           m_tts->state() != QTextToSpeech::Error;
}

QString QtSystemSpeech::errorString() const
{
    return m_tts->errorString();
}

bool QtSystemSpeech::speak(const QString &text)
{
    if (m_tts->state() == QTextToSpeech::Error)
        return false;
    m_tts->say(text);
    // Speech runs on after say() returns, so true means only that no error showed at once; a later
    // one arrives through the state handler.
    return m_tts->state() != QTextToSpeech::Error;
}

bool QtSystemSpeech::stop()
{
    m_tts->stop();
    return m_tts->state() != QTextToSpeech::Error;
}

SpeechEngine::State QtSystemSpeech::state() const
{
    return fromQt(m_tts->state());
}

QList<VoiceChoice> QtSystemSpeech::voices() const
{
    QList<VoiceChoice> list;
    for (const QVoice &voice : m_tts->availableVoices())
        list.append({voice.name(), voice.name()});
    return list;
}

void QtSystemSpeech::apply(const SpeechSettings &settings)
{
    // A name that matches no voice leaves the current one in place.
    for (const QVoice &voice : m_tts->availableVoices()) {
        if (voice.name() == settings.voice) {
            m_tts->setVoice(voice);
            break;
        }
    }
    // Qt takes rate and pitch from -1 to 1, so a setting of 5 becomes 0.5; volume runs from 0 to
    // 1, reached at kMaxVolume.
    m_tts->setRate(settings.rate / 10.0);
    m_tts->setPitch(settings.pitch / 10.0);
    m_tts->setVolume(settings.volume / double(SpeechSettings::kMaxVolume));
}

} // namespace audio
