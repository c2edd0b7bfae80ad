#pragma once

#include "options_dialog/OptionPage.h"

#include <array>

namespace settings {

// Page "パネルと整理券番号表示": the ticket-number row (Check1, its colours Command5(0…2), the numbering
// Combo2, Check2) and the panel pictures (Option3, per backlight mode the frames Frame6(0…2)).
class PanelPage final : public OptionPage {
    Q_OBJECT

public:
    PanelPage(PageHost &host, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;
    std::vector<PathField> pathFields(const core::Options &options) const override;

private:
    // Fills Combo2 with the twelve numbering modes.
    void AddComboItem();
    // Frame3 follows Check1; the Frame6 frames show only when the pictures are chosen per mode.
    void applyEnablingRules();
    void Command6_Click(int index);

    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    core::PerBacklight<ColourButton *> m_command5{};
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QButtonGroup *m_option3Panel = nullptr;
    core::PerBacklight<QButtonGroup *> m_option3Picture{};
    core::PerBacklight<QGroupBox *> m_frame6{};
    core::PerBacklight<QLineEdit *> m_txtSelectPanel{};
};

} // namespace settings
