#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// What the announcement tape needs of a speech engine: speak in the background, stop, a state
// read after speaking, and an adjustment dialog.
namespace audio {

class SpeechEngine : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Speaking, Error };

    using QObject::QObject;

    // Starts speaking and returns while the text is spoken; false when the engine failed.
    virtual bool speak(const QString &text) = 0;
    // Cuts off what is being spoken; false when the engine failed.
    virtual bool stop() = 0;
    virtual State state() const = 0;
    // The lines likely to be spoken next, the likeliest first: an engine may make them ready in the
    // background so that speaking one costs no wait. A hint; nothing is spoken.
    virtual void prepare(const QStringList &texts) { (void)texts; }
    // The engine's settings, modal over `owner`.
    virtual void showAdjustDialog(QWidget *owner, const QString &title) = 0;

Q_SIGNALS:
    void stateChanged(audio::SpeechEngine::State state);
};

} // namespace audio
