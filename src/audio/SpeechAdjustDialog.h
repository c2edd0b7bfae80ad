#pragma once

#include "audio/SpeechSettings.h"

#include <QDialog>

class QComboBox;
class QSlider;
class QPushButton;

// "音声の調節": engine, voice, rate, pitch and volume, with a button that speaks a sample line.
namespace audio {

class SpeechService;

class SpeechAdjustDialog : public QDialog {
    Q_OBJECT
public:
    SpeechAdjustDialog(SpeechService &service, QWidget *parent = nullptr);

    // The choice as it stands in the dialog.
    SpeechSettings settings() const;

private:
    void fillVoices(const QString &engine, const QString &voice);
    void test();

    SpeechService &m_service;
    QComboBox *m_engine = nullptr;
    QComboBox *m_voice = nullptr;
    QSlider *m_rate = nullptr;
    QSlider *m_pitch = nullptr;
    QSlider *m_volume = nullptr;
    QPushButton *m_test = nullptr;
};

} // namespace audio
