#pragma once

#include "options_dialog/OptionPage.h"

#include <array>

namespace settings {

class PushOption;

// Page "サウンド": the sound files txtSelectSound(0, 1, 3 … 10) with their pickers cmdSelectSound(i),
// and in the frames Frame2(1) (data steps) and Frame2(0) (announcements), switched by Option5, the
// play modes Option6 and Option7, the choices Option2(0…3) and the step sound's column Combo1.
class SoundPage final : public OptionPage {
    Q_OBJECT

public:
    SoundPage(PageHost &host, QWidget *parent);

    void load(const core::Options &options) override;
    void store(core::Options &options) const override;
    std::vector<PathField> pathFields(const core::Options &options) const override;

private:
    void soundRow(QWidget *parent, int index, int y);
    void cmdSelectSound_Click(int index);
    // Marks the field whose file cannot be played, with the reason as its tool tip.
    void showProblem(QLineEdit *field);

    std::array<QLineEdit *, 11> m_txtSelectSound{}; // index 2 does not exist
    std::array<PushOption *, 2> m_option5{};
    QStackedWidget *m_frame2 = nullptr;
    QButtonGroup *m_option6 = nullptr;
    QButtonGroup *m_option2Step = nullptr;
    QButtonGroup *m_option7 = nullptr;
    QButtonGroup *m_option2Tape = nullptr;
    QComboBox *m_combo1 = nullptr;
};

} // namespace settings
