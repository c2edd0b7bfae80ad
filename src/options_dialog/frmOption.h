#pragma once

#include "core/options/Options.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsPorts.h"
#include "panel/PanelHost.h"
#include "options_dialog/FolderOpener.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace core {
class Messenger;
}
namespace platform {
class CompanionLibrary;
}
namespace controls {
class M_Degit;
}

namespace settings {

class ColourButton;
class PushOption;
class frmOption;

// The plug-in side of the page "整理券プレビュー", built on the companion library's plug-in calls.
class PlginPage {
public:
    virtual ~PlginPage() = default;
    // SetPlgin's body for a non-empty path: 0 when the file is not a usable plug-in (nothing changes
    // then); otherwise List1, txtPlginComment (through frmOption::showPlgin, so that start-up does
    // not build the dialog's widgets), the preview area and the company list are filled.
    virtual std::int32_t SetPlgin(frmOption &dialog, const QString &strFileName) = 0;
    // Empties the control panel's company list; Command1 does it before loading a plug-in.
    virtual void clearCompanyList() = 0;
    // Why SetPlgin refused the path, every problem one a line.
    virtual QString refusal(const QString &strFileName) = 0;
};

// The options dialog: six pages of options, edited here and kept in core::Options. The widgets are
// loaded from the options whenever the dialog is shown and written back by "OK", its only way out,
// which then applies them to the panel (SetProp). They are built when first shown or first asked
// for, since start-up only needs the options: until then what start-up leaves for them (the
// stop-name page's state, the loaded plug-in's information) is kept and handed over when built.
class frmOption : public QDialog, public panel::OptionsDialogHost {
    Q_OBJECT

public:
    static constexpr int kBackColour = 0x00C0C0C0;

    frmOption(core::Options &options, platform::CompanionLibrary &library, core::Messenger &messenger,
              QWidget *parent = nullptr);
    ~frmOption() override;

    // The windows the options are applied to; either may be absent (nothing is called on it then).
    void setTargets(core::PanelSettingsTarget *panel, core::ControlPanelSettingsTarget *controlPanel);
    void setPlginPage(PlginPage *page) { m_plginPage = page; }
    // Where Command10 hands a folder to; the desktop's file manager unless a test says otherwise.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // panel::OptionsDialogHost: the load handler runs when the widgets are built; Option1(3).
    void loadOptionsDialog() override {}
    void setStopNamePageEnabled(bool enabled) override;

    // Applies the options to the panel.
    void SetProp();
    // Fills Combo2 with the twelve numbering modes.
    void AddComboItem();

    // Records 1 to 6 of the settings file, from the options (what the widgets held at the last "OK"
    // or load).
    core::OptionInfo GetOptionInfo() const;
    // Records 1 to 6 into the options (and the widgets, when built), with the follow-up effects: the
    // backlight re-applied after the panel record, the preview digit's colours (from the options
    // when built), the plug-in loaded from its saved path. Stops at the first value a control
    // refuses and returns its error.
    std::optional<core::SettingsError> SetOptionInfo(const core::OptionInfo &info);

    // 0 when the path is empty or not a usable plug-in.
    std::int32_t SetPlgin(const QString &strFileName);
    // Shows a loaded plug-in on the page "整理券プレビュー": its notes in txtPlginComment (none: it
    // keeps what it holds), then its information lines in List1. Before the widgets are built both
    // are kept for them.
    void showPlgin(const std::optional<QString> &notes, const QStringList &lines);

    // The pickers behind the buttons.
    QString GetPathString(const QString &strDefPath);
    void GetBtnColor(ColourButton *objBtn);

    // Builds the widgets and loads them from the options, unless that has been done already.
    void ensureWidgets();
    bool widgetsBuilt() const { return m_pages != nullptr; }

    // Controls used by the plug-in page and the tests; all carry their designed object names. Asking
    // for one builds the widgets.
    QLineEdit *txtSeiriPlgDir();
    QListWidget *List1();
    QPlainTextEdit *txtPlginComment();
    controls::M_Degit *M_Degit1();
    QPushButton *Command4();

    void setVisible(bool visible) override;

public Q_SLOTS:
    void reject() override; // no way out but "OK"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What start-up left for the widgets: the plug-in's notes and information lines.
    struct KeptPlgin {
        QString notes;
        QStringList lines;
    };

    // The widgets <-> the options.
    void loadWidgets();
    void storeWidgets();
    // Enables and shows the controls that depend on Check1, Check3, Option3 and chkUseSeiriPrev.
    void applyEnablingRules();

    void Form_Load();
    void buildWindow();
    void buildFolderPage(QGroupBox *page);
    void buildPanelPage(QGroupBox *page);
    void buildDigitPage(QGroupBox *page);
    void buildStopNamePage(QGroupBox *page);
    void buildSoundPage(QGroupBox *page);
    void buildPreviewPage(QGroupBox *page);
    void soundRow(QWidget *parent, int index, int y);

    void Command4_Click();
    // A path field whose text CP932 cannot hold (the settings file could only keep "?"): its text
    // and the name the message gives it. Only fields changed since the options were loaded count,
    // so a path the settings file already held is kept as it stands.
    struct PathField {
        QLineEdit *edit;
        QString name;
        QString stored;
    };
    std::vector<PathField> pathFields() const;
    // Says why the path cannot be kept, naming the field; true when it can.
    bool acceptPath(const QString &fieldName, const QString &path);
    void Command3_Click(int index);
    void Command8_Click(int index);
    void cmdSelectSound_Click(int index);
    void Command6_Click(int index);
    void Command7_Click();
    void Command10_Click(int index);
    void Command1_Click();
    void Command11_Click();
    void refreshPreviewDigit();
    void setOptionGroup(QButtonGroup *group, int selected);
    int applyBacklight();

    core::Options &m_options;
    platform::CompanionLibrary &m_library;
    core::Messenger &m_messenger;
    core::PanelSettingsTarget *m_panel = nullptr;
    core::ControlPanelSettingsTarget *m_controlPanel = nullptr;
    PlginPage *m_plginPage = nullptr;
    UrlOpener m_openUrl;
    bool m_stopNamePageEnabled = false; // this model has no stop-name window
    std::optional<KeptPlgin> m_keptPlgin;

    std::array<PushOption *, 6> m_option1{};
    QButtonGroup *m_pageGroup = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_command4 = nullptr;

    std::array<QLineEdit *, 2> m_text2{};

    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    std::array<ColourButton *, 3> m_command5{};
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check2 = nullptr;
    std::array<QRadioButton *, 8> m_option3{};
    QButtonGroup *m_option3Panel = nullptr;
    std::array<QButtonGroup *, 3> m_option3Picture{};
    std::array<QGroupBox *, 3> m_frame6{};
    std::array<QLineEdit *, 3> m_txtSelectPanel{};

    std::array<ColourButton *, 3> m_command8{};
    controls::M_Degit *m_degit1 = nullptr;
    std::array<QCheckBox *, 5> m_check3{};
    std::array<QComboBox *, 5> m_combo4{};

    std::array<ColourButton *, 2> m_command9{};
    QComboBox *m_combo3 = nullptr;
    QCheckBox *m_check4 = nullptr;

    std::array<QLineEdit *, 11> m_txtSelectSound{}; // index 2 does not exist
    std::array<PushOption *, 2> m_option5{};
    QStackedWidget *m_frame2 = nullptr;
    QButtonGroup *m_option6 = nullptr;
    QButtonGroup *m_option2Step = nullptr;
    QButtonGroup *m_option7 = nullptr;
    QButtonGroup *m_option2Tape = nullptr;
    QComboBox *m_combo1 = nullptr;

    QCheckBox *m_chkUseSeiriPrev = nullptr;
    QGroupBox *m_frame10 = nullptr;
    QGroupBox *m_frame7 = nullptr;
    QLineEdit *m_txtSeiriPlgDir = nullptr;
    QListWidget *m_list1 = nullptr;
    QPlainTextEdit *m_txtPlginComment = nullptr;
    QButtonGroup *m_option4 = nullptr;
    QLabel *m_label10 = nullptr;
};

} // namespace settings
