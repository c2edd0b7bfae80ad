#pragma once

#include "audio/SpeechEngine.h"
#include "core/options/Options.h"
#include "core/route/RoutePorts.h"
#include "core/tape/TapePlayer.h"
#include "core/tape/TapeState.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
class CompanionLibrary;
}

// The announcement tape: the route's lines NNtp.csv, the position on them, the sound before a
// line and its speech, and the state of the control panel's frame grpM_Tape.
namespace audio {

class AnnouncementTape : public core::TapePlayer {
    Q_OBJECT
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    // `options` are read at the moment of each move; `createEngine` is called by InitTape.
    AnnouncementTape(const core::Options &options, core::SoundPlayer &sound,
                     platform::CompanionLibrary &companion, EngineFactory createEngine,
                     QObject *parent = nullptr);
    ~AnnouncementTape() override;

    void InitTape() override;
    // At route setting: folder with its separator (or empty = the current folder), route without
    // leading zeros. A missing file keeps the previous tape; any failure disables the frame.
    void LoadTape(const QString &folder, const QString &route) override;
    void TapeNext() override;
    void TapeBack() override;
    void SpeakTape(int pos);
    void StopTape() override;
    void ShowTapeAdjust(QWidget *owner) override;
    void ReleaseTape() override;

    int GetTapePos() const override { return m_tape.TapePos(); }
    int GetTapeCount() const { return m_tape.TapeCount(); }
    std::int16_t GetTapeSoundFlag(int pos) const { return m_tape.soundFlag(pos); }
    std::int16_t GetTapeStepFlag(int pos) const override { return m_tape.stepFlag(pos); }
    QString GetTapeText(int pos) const override { return m_tape.text(pos); }
    bool TapeAvailable() const override { return m_available; }
    SpeechEngine *engine() const { return m_engine.get(); }

    // grpM_Tape as last reported by frameChanged and buttonsEnabledChanged.
    bool frameEnabled() const override { return m_frameEnabled; }
    QString frameCaption() const { return m_caption; }
    bool buttonsEnabled() const override { return m_buttonsEnabled; }
    void setFrameEnabled(bool enabled) override;

    // folder + route + "tp.csv", the file name matched without regard to case.
    static QString tapeFilePath(const QString &folder, const QString &route);

private:
    void announce(core::TapeDirection direction, int pos);
    // Lets the engine make ready the lines the tape may speak next from `pos`.
    void prepareAround(int pos);
    void setCaption(const QString &caption);
    void setButtonsEnabled(bool enabled);
    bool onVista() const;

    const core::Options &m_options;
    core::SoundPlayer &m_sound;
    platform::CompanionLibrary &m_companion;
    EngineFactory m_createEngine;
    std::unique_ptr<SpeechEngine> m_engine;
    core::TapeState m_tape;
    bool m_available = false;
    bool m_frameEnabled = false;
    bool m_buttonsEnabled = false;
    QString m_caption;
};

} // namespace audio
