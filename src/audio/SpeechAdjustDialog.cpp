/*
 * Builds the voice dialog from the service's current settings and reads the choice back out of its
 * widgets. The engine box drives the voice box: changing the engine refills the voices for it. The
 * test button hands the unsaved choice straight to the service, so the service can differ from its
 * saved settings while the dialog is open; saving on acceptance and restoring on cancel are left
 * to SpeechService::showAdjustDialog.
 */
#include "audio/SpeechAdjustDialog.h"

#include "audio/SpeechService.h"
#include "audio/SpeechTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace audio {

namespace {

// The slider is made without a parent; the layout it is later put into takes ownership.
QSlider *slider(const QString &name, int low, int high, int value)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setObjectName(name);
    s->setAccessibleDescription(s->objectName());
    // The range must come before the value: a new slider runs from 0 to 99 and would cut a volume
    // of 100 to 99 and a rate of -5 to 0.
    s->setRange(low, high);
    s->setValue(value);
    s->setTickPosition(QSlider::TicksBelow);
    // A volume span of 100 gets a tick every 10, a rate or pitch span of 20 one every 2, so each
    // shows 11 ticks.
    s->setTickInterval(high - low >= 50 ? 10 : 2);
    s->setMinimumWidth(200);
    return s;
}

// A slider between its two end captions, the captions of equal width so the sliders line up.
QWidget *withEnds(QSlider *s, const QString &low, const QString &high)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The sample text joins a word caption and a number caption, so it is wider than either kind
    // and one width serves all the rows.
    const int width = box->fontMetrics().horizontalAdvance(QStringLiteral("遅い100"));
    auto *lowLabel = new QLabel(low);
    lowLabel->setMinimumWidth(width);
    lowLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *highLabel = new QLabel(high);
    highLabel->setMinimumWidth(width);
    row->addWidget(lowLabel);
    row->addWidget(s, 1);
    row->addWidget(highLabel);
    return box;
}

} // namespace

SpeechAdjustDialog::SpeechAdjustDialog(SpeechService &service, QWidget *parent)
    : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("dlgTapeAdjust"));
    setWindowTitle(texts::kAdjustTitle);
    const SpeechSettings current = service.settings();

    m_engine = new QComboBox;
    m_engine->setObjectName(QStringLiteral("cboEngine"));
    m_engine->setAccessibleDescription(m_engine->objectName());
    for (const VoiceChoice &engine : service.engines())
        m_engine->addItem(engine.name, engine.id);
    // findData gives -1 for an engine that is not in the list; the first entry is then chosen. The
    // index is set before the signal is connected, so this does not refill the voices.
    m_engine->setCurrentIndex(std::max(0, m_engine->findData(service.engine())));
    m_voice = new QComboBox;
    m_voice->setObjectName(QStringLiteral("cboVoice"));
    m_voice->setAccessibleDescription(m_voice->objectName());
    m_voice->setMinimumContentsLength(24);
    // The saved voice is passed only here. Voice ids belong to one engine, so a later engine
    // change passes an empty id and lands on the default voice.
    fillVoices(m_engine->currentData().toString(), current.voice);
    connect(m_engine, &QComboBox::currentIndexChanged, this,
            [this] { fillVoices(m_engine->currentData().toString(), QString()); });

    m_rate =
        slider(QStringLiteral("sldRate"), SpeechSettings::kMinRate, SpeechSettings::kMaxRate, current.rate);
    m_pitch = slider(QStringLiteral("sldPitch"), SpeechSettings::kMinPitch, SpeechSettings::kMaxPitch,
                     current.pitch);
    m_volume = slider(QStringLiteral("sldVolume"), 0, SpeechSettings::kMaxVolume, current.volume);

    auto *form = new QFormLayout;
    form->addRow(texts::kEngine, m_engine);
    form->addRow(texts::kVoice, m_voice);
    form->addRow(texts::kRate, withEnds(m_rate, texts::kSlow, texts::kFast));
    form->addRow(texts::kPitch, withEnds(m_pitch, texts::kLow, texts::kHigh));
    form->addRow(texts::kVolume, withEnds(m_volume, QStringLiteral("0"), QStringLiteral("100")));

    m_test = new QPushButton(texts::kTest);
    m_test->setObjectName(QStringLiteral("cmdTest"));
    m_test->setAccessibleDescription(m_test->objectName());
    connect(m_test, &QPushButton::clicked, this, &SpeechAdjustDialog::test);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(texts::kOk, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setAccessibleDescription(ok->objectName());
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(texts::kCancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAccessibleDescription(cancel->objectName());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_test);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(bottom);
}

// Refills the voice box for one engine and selects the given id. The service may have to create
// that engine's synthesiser to list its voices, but the engine in use stays the same.
void SpeechAdjustDialog::fillVoices(const QString &engine, const QString &voice)
{
    m_voice->clear();
    m_voice->addItem(texts::kDefaultVoice, QString());
    for (const VoiceChoice &choice : m_service.voices(engine))
        m_voice->addItem(choice.name, choice.id);
    // Entry 0 is the default voice with empty data, so both an empty id and one this engine does
    // not have end up there.
    m_voice->setCurrentIndex(std::max(0, m_voice->findData(voice)));
}

SpeechSettings SpeechAdjustDialog::settings() const
{
    SpeechSettings s;
    s.engine = m_engine->currentData().toString();
    s.voice = m_voice->currentData().toString();
    s.rate = m_rate->value();
    s.pitch = m_pitch->value();
    s.volume = m_volume->value();
    return s;
}

void SpeechAdjustDialog::test()
{
    // Stopping first cuts off a sample still being spoken, so repeated presses do not depend on
    // how an engine treats overlapping lines. When the engine cannot be started, nothing is
    // spoken.
    m_service.stop();
    if (m_service.use(settings()))
        m_service.speak(texts::kSample);
}

} // namespace audio
