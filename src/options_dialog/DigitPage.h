#pragma once

#include "options_dialog/OptionPage.h"

#include <array>

namespace controls {
class M_Degit;
}

namespace settings {

// Page "デジタル部品と情報用数字": the digits' colours Command8(0…2) with the preview digit M_Degit1,
// and the information digits Check3(0…4) with their lists Combo4(0…4).
class DigitPage final : public OptionPage {
    Q_OBJECT

public:
    DigitPage(PageHost &host, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;

private:
    // A list follows its check box; "0から数える" follows the stop position's.
    void applyEnablingRules();
    void refreshPreviewDigit();

    std::array<ColourButton *, 3> m_command8{};
    controls::M_Degit *m_degit1 = nullptr;
    std::array<QCheckBox *, 5> m_check3{};
    std::array<QComboBox *, 5> m_combo4{};
};

} // namespace settings
