/*
 * Builds the options page for the digit colours and the information digits, and moves its values
 * between the widgets and core::Options. load fills the widgets and then brings the preview and
 * the enabled states in line; store reads the widgets back. Check boxes and lists find their
 * option by object name, so the names given in the constructor are keys as well. Between the two,
 * a click on a colour button refreshes the preview and a toggled digit check box re-applies the
 * enabling rules.
 */
#include "options_dialog/DigitPage.h"

#include "controls/M_Degit.h"
#include "core/settings/OptionFields.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace settings {

using controls::designedName;
using namespace layout;

namespace {
// Check3(0…3) with Combo4(0…3) are the four information digits; Check3(4) and Combo4(4) are counting
// from 0 and the column of Check3(3)'s line.
constexpr std::size_t kInfoDigits = 4;
// Both constants are 4, the place after the four digits, but in different arrays: this one indexes
// m_check3, kColumnList indexes m_combo4. Loops up to kInfoDigits leave those two places out.
constexpr std::size_t kCountFromZero = kInfoDigits;
constexpr std::size_t kColumnList = kInfoDigits;
} // namespace

DigitPage::DigitPage(PageHost &host, QWidget *parent) : OptionPage(2, host, parent)
{
    auto *frame0 =
        place<QGroupBox>(this, QStringLiteral("Frame5(0)"), QRect(8, 20, 517, 82), texts::kFrame5_0);
    constexpr std::array<int, 4> kLefts{10, 120, 250, 400};
    for (int i = 0; i < 4; ++i)
        place<QLabel>(frame0, designedName(u"Label6", i), QRect(kLefts[std::size_t(i)], 22, 120, 16),
                      texts::kLabel6[std::size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        auto *button = place<ColourButton>(frame0, designedName(u"Command8", i),
                                           QRect(kLefts[std::size_t(i)], 42, 90, 28));
        m_command8[std::size_t(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, button] {
            m_host.GetBtnColor(button);
            refreshPreviewDigit();
        });
    }
    m_degit1 = controls::named(new controls::M_Degit(m_host.library(), frame0), QStringLiteral("M_Degit1"));
    m_degit1->move(kLefts[3], 44);

    auto *frame1 =
        place<QGroupBox>(this, QStringLiteral("Frame5(1)"), QRect(8, 108, 517, 146), texts::kFrame5_1);
    for (std::size_t i = 0; i < kInfoDigits; ++i) {
        m_check3[i] = place<QCheckBox>(frame1, designedName(u"Check3", int(i)),
                                       QRect(10, 24 + int(i) * 30, 0, 22), texts::kCheck3[i]);
        // The width follows the caption, and Check3(4) is placed from the result: if Check3(0)
        // comes out 100 wide at x = 10, right() is 109 and Check3(4) starts at 117.
        m_check3[i]->resize(m_check3[i]->sizeHint().width(), 22);
    }
    m_check3[kCountFromZero] = place<QCheckBox>(frame1, QStringLiteral("Check3(4)"),
                                                QRect(m_check3[0]->geometry().right() + 8, 24, 110, 22),
                                                texts::kCheck3[kCountFromZero]);
    m_combo4[0] = listInBlank(frame1, QStringLiteral("Combo4(0)"), m_check3[0], texts::kCheck3_0Before,
                              texts::kSlotBlank);
    m_combo4[1] = listInBlank(frame1, QStringLiteral("Combo4(1)"), m_check3[1], texts::kCheck3_1Before,
                              texts::kSlotBlankB);
    m_combo4[2] = listInBlank(frame1, QStringLiteral("Combo4(2)"), m_check3[2], texts::kCheck3_2Before,
                              texts::kSlotBlankB);
    m_combo4[kColumnList] = listInBlank(frame1, QStringLiteral("Combo4(4)"), m_check3[3],
                                        texts::kCheck3_3Before, texts::kColumnBlank);
    // The second blank on this line, so the text ahead of it includes the first blank and the
    // words between.
    m_combo4[3] = listInBlank(frame1, QStringLiteral("Combo4(3)"), m_check3[3],
                              texts::kCheck3_3Before + texts::kColumnBlank + texts::kCheck3_3Middle,
                              texts::kSlotBlankB);

    wrappedLabel(this, QStringLiteral("Label7"), QRect(10, 262, 513, 64), texts::kLabel7);

    m_degit1->setDegitSize(0);
    m_degit1->setUserSet(false);
    // Filled before load runs, which selects by index: an empty list has no entry to select.
    for (std::size_t i = 0; i < kInfoDigits; ++i)
        fillNumbers(m_combo4[i], core::kFareSlots);
    fillNumbers(m_combo4[kColumnList], core::kColumnItems);
    m_degit1->setValue(texts::kPreviewDigits);

    // Check3(4) is left out because no other widget's state depends on it.
    for (std::size_t i = 0; i < kInfoDigits; ++i)
        connect(m_check3[i], &QCheckBox::toggled, this, &DigitPage::applyEnablingRules);
}

void DigitPage::load(const core::Options &o)
{
    m_command8[0]->setColour(o.digitColours.face);
    m_command8[1]->setColour(o.digitColours.unlit);
    m_command8[2]->setColour(o.digitColours.lit);
    for (std::size_t i = 0; i < m_check3.size(); ++i)
        m_check3[i]->setChecked(*core::optionOf<bool>(o, m_check3[i]->objectName()));
    for (std::size_t i = 0; i < m_combo4.size(); ++i)
        m_combo4[i]->setCurrentIndex(*core::optionOf<int>(o, m_combo4[i]->objectName()));
    refreshPreviewDigit();
    // setChecked emits toggled only on a change: a box already off and loaded as off emits
    // nothing, and without this call its list would stay enabled.
    applyEnablingRules();
}

void DigitPage::store(core::Options &o) const
{
    // Filled by position, so the order must stay face, unlit, lit, as load hands them to the
    // buttons.
    o.digitColours = {m_command8[0]->colour(), m_command8[1]->colour(), m_command8[2]->colour()};
    for (const QCheckBox *check : m_check3)
        *core::optionOf<bool>(o, check->objectName()) = check->isChecked();
    // A list disabled by its check box is stored too, so its choice is kept while the digit is
    // off.
    for (const QComboBox *list : m_combo4)
        *core::optionOf<int>(o, list->objectName()) = list->currentIndex();
}

void DigitPage::applyEnablingRules()
{
    for (std::size_t i = 0; i < kInfoDigits; ++i)
        m_combo4[i]->setEnabled(m_check3[i]->isChecked());
    m_check3[kCountFromZero]->setEnabled(m_check3[0]->isChecked());
    m_combo4[kColumnList]->setEnabled(m_check3[3]->isChecked());
}

void DigitPage::refreshPreviewDigit()
{
    m_degit1->setBackColor(m_command8[0]->colour());
    m_degit1->setBaseForeColor(m_command8[1]->colour());
    m_degit1->setDegitForeColor(m_command8[2]->colour());
}

} // namespace settings
