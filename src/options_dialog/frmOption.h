#pragma once

#include "core/operator/Backlight.h"
#include "core/options/Options.h"
#include "core/settings/SettingsPorts.h"
#include "options_dialog/FolderOpener.h"
#include "options_dialog/OptionPage.h"
#include "options_dialog/PlginInfoModel.h"
#include "panel/PanelHost.h"

#include <QDialog>
#include <QStringList>
#include <functional>

#include <array>
#include <cstdint>
#include <optional>

class QPushButton;
class QStackedWidget;

namespace core {
class Messenger;
}
namespace platform {
class CompanionLibrary;
}

namespace settings {

class ColourButton;
class OptionPage;
class PushOption;

// What the page "整理券プレビュー" shows of a loaded plug-in: its notes (none: the text box keeps what
// it holds) and its information lines.
struct PlginShown {
    std::optional<QString> notes;
    QStringList lines;
};

// The plug-in side of the page "整理券プレビュー", built on the companion library's plug-in calls.
class PlginPage {
public:
    virtual ~PlginPage() = default;
    // SetPlgin's body for a non-empty path: nothing when the file is not a usable plug-in (nothing
    // changes then); otherwise the control panel's preview area and company list are set, and what
    // the dialog's page shows is returned.
    virtual std::optional<PlginShown> SetPlgin(const QString &strFileName) = 0;
    // Empties the control panel's company list; Command1 does it before loading a plug-in.
    virtual void clearCompanyList() = 0;
    // Why SetPlgin refused the path, every problem one a line.
    virtual QString refusal(const QString &strFileName) = 0;
};

// The options dialog: six pages of options, edited here and kept in core::Options. Each page loads
// its widgets from the options whenever the dialog is shown and stores them back on "OK", its only
// way out, which then applies them to the panel (SetProp). The pages are built when first shown or
// first asked for, since start-up only needs the options; what start-up learns of the loaded
// plug-in waits in a model that the preview page reads when built. Loading the settings file
// changes the options under it and tells it (core::OptionsDialogSettingsTarget).
class frmOption : public QDialog,
                  public panel::OptionsDialogHost,
                  public core::OptionsDialogSettingsTarget,
                  private PageHost {
    Q_OBJECT

public:
    static constexpr int kBackColour = 0x00C0C0C0;

    frmOption(core::Options &options, platform::CompanionLibrary &library, core::Messenger &messenger,
              QWidget *parent = nullptr);
    ~frmOption() override;

    // The panel the options are applied to and the owner of its backlight mode; either may be absent
    // (nothing is called on it then).
    void setTargets(core::PanelSettingsTarget *panel, core::BacklightOwner *backlight);
    void setPlginPage(PlginPage *page) { m_plginPage = page; }
    // Where Command10 hands a folder to; the desktop's file manager unless a test says otherwise.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // What the sound page says of a sound file that cannot be played.
    void setSoundProblems(std::function<QString(const QString &)> problem)
    {
        m_soundProblem = std::move(problem);
    }

    // panel::OptionsDialogHost: the load handler runs when the widgets are built; Option1(3).
    void loadOptionsDialog() override {}
    void setStopNamePageEnabled(bool enabled) override;

    // Applies the options to the panel.
    void SetProp();

    // core::OptionsDialogSettingsTarget. SetPlgin gives 0 when the path is empty or not a usable
    // plug-in.
    void optionsLoaded() override;
    std::int32_t SetPlgin(const QString &strFileName) override;

    // The pickers behind the buttons.
    QString GetPathString(const QString &strDefPath) override;
    void GetBtnColor(ColourButton *objBtn) override;

    // Builds the widgets and loads them from the options, unless that has been done already.
    void ensureWidgets();
    bool widgetsBuilt() const { return m_pages != nullptr; }

    // "OK"; asking for it builds the widgets.
    QPushButton *Command4();

    void setVisible(bool visible) override;

public Q_SLOTS:
    void reject() override; // no way out but "OK"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // PageHost.
    platform::CompanionLibrary &library() override { return m_library; }
    core::Messenger &messenger() override { return m_messenger; }
    bool acceptPath(const QString &fieldName, const QString &path) override;
    void openFolder(const QString &folder) override;
    std::int32_t loadPlgin(const QString &strFileName) override;
    QString plginRefusal(const QString &strFileName) override;
    QString soundProblem(const QString &path) override
    {
        return m_soundProblem ? m_soundProblem(path) : QString();
    }

    void buildWindow();
    // Every page from the options.
    void loadPages();
    void Command4_Click();

    core::Options &m_options;
    platform::CompanionLibrary &m_library;
    core::Messenger &m_messenger;
    core::PanelSettingsTarget *m_panel = nullptr;
    core::BacklightOwner *m_backlight = nullptr;
    PlginPage *m_plginPage = nullptr;
    UrlOpener m_openUrl;
    std::function<QString(const QString &)> m_soundProblem;
    bool m_stopNamePageEnabled = false; // this model has no stop-name window
    PlginInfoModel m_plgin;

    std::array<PushOption *, 6> m_option1{};
    QStackedWidget *m_pages = nullptr;
    std::array<OptionPage *, 6> m_pageList{};
    QPushButton *m_command4 = nullptr;
};

} // namespace settings
