#pragma once

#include "options_dialog/OptionPage.h"

#include <array>

namespace settings {

// Page "停名の設定": the stop-name board's colours Command9(0, 1), its font rule Combo3 and bold Check4.
class StopNamePage final : public OptionPage {
    Q_OBJECT

public:
    StopNamePage(PageHost &host, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;

private:
    std::array<ColourButton *, 2> m_command9{};
    QComboBox *m_combo3 = nullptr;
    QCheckBox *m_check4 = nullptr;
};

} // namespace settings
