#pragma once

#include "options_dialog/OptionPage.h"

class QListWidget;
class QPlainTextEdit;

namespace settings {

class PlginInfoModel;

// Page "整理券プレビュー": whether the preview is used (chkUseSeiriPrev), the plug-in (Frame10: its
// path txtSeiriPlgDir, chosen with Command1 and cleared with Command11; what the loaded plug-in's
// model holds in List1 and txtPlginComment) and the ticket date (Frame7: Option4, Label10).
class PreviewPage final : public OptionPage {
    Q_OBJECT

public:
    PreviewPage(PageHost &host, PlginInfoModel &plugin, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;
    std::vector<PathField> pathFields(const core::Options &options) const override;

private:
    // Frame10 and Frame7 show only while the preview is used.
    void applyEnablingRules();
    void showPlgin();
    void Command1_Click();
    void Command7_Click();
    void Command11_Click();

    PlginInfoModel &m_plugin;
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
