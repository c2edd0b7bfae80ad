#pragma once

#include "core/messages/Messenger.h"
#include "core/operator/Operator.h"
#include "core/options/Options.h"
#include "core/settings/SettingsPorts.h"
#include "core/settings/SettingsRecords.h"
#include "core/tape/TapePlayer.h"
#include "panel/PanelHost.h"
#include "panel/PanelWindow.h"

#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;

namespace platform {
class CompanionLibrary;
class TicketPluginLibrary;
} // namespace platform

namespace control_panel {

class CaptionFrame;
class CommandButton;
class DigitList;
class PreviewPicture;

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

// frmCtl "集中操作盤": the operator's window. Route entry by keypad or digit lists, the route
// setting, stepping, display clear, backlight, tape buttons, stop-name scroll settings, the late-night
// switch, the options and version buttons and the ticket preview. One client of the operator
// interface: its buttons call it and show what it reports.
class frmCtl : public QWidget,
               public core::TicketPreviewPort,
               public core::ControlPanelSettingsTarget,
               public panel::ControlPanelHost {
    Q_OBJECT

public:
    // Outer widths with the preview hidden and shown, and the designed client height, in twips.
    static constexpr int kNarrowWidth = 5385;
    static constexpr int kWideWidth = 9000;
    static constexpr int kClientHeight = 2595;
    // The dialog frame's two side borders together, in twips.
    static constexpr int kBorderWidth = 90;

    explicit frmCtl(ControlPanelServices services, QWidget *parent = nullptr);
    ~frmCtl() override;

    // The load handler: the panel's caption, the keypad shapes, InitTape. Runs once, at the first show.
    void Form_Load();

    // リセット of the digit lists (0) or the keypad (1): the route setting with that frame's entry.
    void Command1_Click(int index);
    // The route text and section text of an entry frame: 0 = digit lists, 1 = keypad.
    QString routeEntry(int index) const;
    QString sectionEntry(int index) const;

    // core::ControlPanelSettingsTarget. The settings file's record of this window: setting applies the
    // fields in the order left, top, scroll speed, scroll interval, BackFrameIndex, preview,
    // late-night, each reacting as the operator's change would, then sends the frame BackFrameIndex
    // names behind. The caller checks the record first (core::checkCtrlDataInfo); a value out of
    // range all the same stops the setting there.
    core::CtrlDataInfo GetCtrlDataInfo() const override;
    void SetCtrlDataInfo(const core::CtrlDataInfo &info) override;
    int BackFrameIndex() const { return m_backFrameIndex; }

    // The preview area and the company list, for the plug-in selection.
    PreviewPicture *picSeirikenPrev() const { return m_picSeirikenPrev; }
    QComboBox *Combo1() const { return m_combo1; }
    // MnuHideCopy: the preview's picture onto the clipboard as an image.
    void MnuHideCopy_Click();
    QMenu *MnuHide() const { return m_mnuHide; }

    // Five lines, each ending CR LF: 型番, バージョン, an empty line, distributor, developer with years.
    static QString versionText(const QString &baseName, const QString &version, int year);

    // The rounded shape of a keypad key: (2,2) to (28,25) with 2-px corner ellipses.
    static QRegion keypadShape();

    // core::TicketPreviewPort
    QString drawTicketPreview(const core::TicketPreview &ticket) override;

    // panel::ControlPanelHost
    void setControlPanelEnabled(bool enabled) override;
    QWidget *showControlPanel() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildEntryFrames();
    void buildRightSide();
    void buildPreview();
    void installShortcuts();

    void CommandButton1_Click(int k);
    void List2_Click();
    void List3_Click();
    void HScroll1_Change(int index);
    void Frame1_DblClick(int index);
    // What the operator interface reports.
    void showStepping();
    void showDisplayCleared(bool cleared);
    void showBacklight(core::Backlight mode);
    void showScroll(std::int16_t speed, std::int32_t pause);
    void showTapeFrame(bool enabled, const QString &caption);
    void setTapeButtonsEnabled(bool enabled);
    void Command4_Click();
    void Command8_Click();
    void Check4_Click(bool ticked);
    void picSeirikenPrev_MouseDown(const QPoint &globalPos);
    void applyWidth(bool wide);

    ControlPanelServices m_s;
    core::Operator &m_operator;
    bool m_loaded = false;
    bool m_keyToRoute = false; // KeyToRoute: digit keys go to the route read-out
    int m_backFrameIndex = 0;
    std::optional<QPoint> m_placeBeforeWidening; // where the narrow window stood, when widening moved it

    std::array<CaptionFrame *, 2> m_frame1{};
    std::array<CommandButton *, 12> m_commandButton1{};
    std::array<CommandButton *, 2> m_command1{};
    std::array<QLabel *, 3> m_label2{};
    std::array<DigitList *, 5> m_list2{};
    std::array<DigitList *, 3> m_list3{};

    CommandButton *m_check1 = nullptr;
    std::array<CommandButton *, 2> m_command2{};
    CaptionFrame *m_grpM_Tape = nullptr;
    CommandButton *m_cmdTapeBack = nullptr, *m_cmdTapeNext = nullptr, *m_cmdTapeStop = nullptr,
                  *m_cmdTapeSet = nullptr;
    std::array<CommandButton *, 3> m_option4{};
    CaptionFrame *m_frame6 = nullptr;
    std::array<QScrollBar *, 2> m_hScroll1{};
    std::array<QLabel *, 2> m_label1{};
    QCheckBox *m_check2 = nullptr;
    CommandButton *m_check4 = nullptr;

    PreviewPicture *m_picSeirikenPrev = nullptr;
    QComboBox *m_combo1 = nullptr;
    QMenu *m_mnuHide = nullptr;
};

} // namespace control_panel
