#pragma once

#include "core/messages/Messenger.h"
#include "core/operator/Operator.h"
#include "core/options/Options.h"
#include "core/settings/SettingsPorts.h"
#include "core/settings/SettingsRecords.h"
#include "core/tape/TapePlayer.h"
#include "panel/PanelHost.h"
#include "panel/PanelWindow.h"

#include "control_panel/KeypadEntry.h"
#include "control_panel/TicketPreviewSide.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace platform {
class CompanionLibrary;
class TicketPluginLibrary;
} // namespace platform

namespace control_panel {

class CaptionFrame;
class CommandButton;

// Everything the control panel works with, passed in by main.cpp (real) or a test (fakes).
struct ControlPanelServices {
    core::Options &options;
    core::Operator &operatorInterface; // what every button does goes through it
    panel::PanelWindow &panel;
    core::SoundPlayer &sound;
    core::TapePlayer &tape;
    platform::CompanionLibrary &library;    // Call_dlg110
    platform::TicketPluginLibrary &tickets; // ZT4_DrawSeiriken
    core::Messenger &messenger;
    core::Clock &clock;
    std::function<void()> showOptionsDialog; // frmOption, modal: returns when it has been closed
    // The settings file with this window's state, written before the program ends.
    std::function<void(const core::ControlPanelSettingsTarget &)> SaveIni;
    QString baseName;                 // the model number; empty: the executable's name
    QString version;                  // "major.minor.revision"; empty: the build's version
    std::function<void()> endProgram; // empty: QCoreApplication::exit(0)
};

// frmCtl "集中操作盤": the operator's window. Route entry by keypad or digit lists (KeypadEntry), the
// route setting, stepping, display clear, backlight, tape buttons, stop-name scroll settings, the
// late-night switch, the options and version buttons and the ticket preview (TicketPreviewSide). One
// client of the operator interface: its buttons call it and show what it reports.
class frmCtl : public QWidget, public core::ControlPanelSettingsTarget, public panel::ControlPanelHost {
    Q_OBJECT

public:
    explicit frmCtl(ControlPanelServices services, QWidget *parent = nullptr);
    ~frmCtl() override;

    // The load handler: the panel's caption, the keypad shapes, InitTape. Runs once, at the first show.
    void Form_Load();

    KeypadEntry &keypad() { return *m_keypad; }
    TicketPreviewSide &preview() { return *m_preview; }

    // core::ControlPanelSettingsTarget. The settings file's record of this window: setting applies the
    // fields in the order left, top, scroll speed, scroll interval, BackFrameIndex, preview,
    // late-night, each reacting as the operator's change would, then sends the frame BackFrameIndex
    // names behind. The caller checks the record first (core::checkCtrlDataInfo); a value out of
    // range all the same stops the setting there.
    core::CtrlDataInfo GetCtrlDataInfo() const override;
    void SetCtrlDataInfo(const core::CtrlDataInfo &info) override;

    // Five lines, each ending CR LF: 型番, バージョン, an empty line, distributor, developer with years.
    static QString versionText(const QString &baseName, const QString &version, int year);

    // panel::ControlPanelHost
    void setControlPanelEnabled(bool enabled) override;
    QWidget *showControlPanel() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildDisplayAndStepping();
    void buildTapeFrame();
    void buildBacklight();
    void buildScrollFrame();
    void buildOptionsAndVersion();
    void installShortcuts();

    void scrollMoved(int index);
    // What the operator interface reports.
    void showStepping();
    void showDisplayCleared(bool cleared);
    void showBacklight(core::Backlight mode);
    void showScroll(std::int16_t speed, std::int32_t pause);
    void showTapeFrame(bool enabled, const QString &caption);
    void setTapeButtonsEnabled(bool enabled);
    void openOptions();
    void showVersion();

    ControlPanelServices m_s;
    core::Operator &m_operator;
    bool m_loaded = false;

    std::unique_ptr<KeypadEntry> m_keypad;
    CommandButton *m_displayClear = nullptr;        // Check1 表示消去
    std::array<CommandButton *, 2> m_stepButtons{}; // Command2: back, forward
    CaptionFrame *m_tapeFrame = nullptr;            // grpM_Tape
    CommandButton *m_tapeBack = nullptr, *m_tapeNext = nullptr, *m_tapeStop = nullptr,
                  *m_tapeAdjust = nullptr;
    std::array<CommandButton *, 3> m_backlightButtons{}; // Option4, by core::Backlight
    CaptionFrame *m_scrollFrame = nullptr;               // Frame6
    std::array<QScrollBar *, 2> m_scrollBars{};          // HScroll1: speed, interval
    std::array<QLabel *, 2> m_scrollValues{};            // Label1
    QCheckBox *m_lateNight = nullptr;                    // Check2
    std::unique_ptr<TicketPreviewSide> m_preview;
};

} // namespace control_panel
