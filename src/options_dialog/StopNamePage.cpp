/*
 * Edits the colours, font rule and weight of the stop-name board. load copies them from the
 * options into the widgets and store writes them back; until then a picked colour lives only in
 * its button.
 */
#include "options_dialog/StopNamePage.h"

#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace settings {

using controls::designedName;
using namespace layout;

StopNamePage::StopNamePage(PageHost &host, QWidget *parent) : OptionPage(3, host, parent)
{
    for (int i = 0; i < 2; ++i) {
        place<QLabel>(this, designedName(u"Label8", i), QRect(16 + i * 116, 30, 100, 16),
                      texts::kLabel8[std::size_t(i)]);
        auto *button =
            place<ColourButton>(this, designedName(u"Command9", i), QRect(16 + i * 116, 48, 90, 28));
        m_command9[std::size_t(i)] = button;
        // Captures the button pointer by value, so each of the two connections recolours its own
        // button.
        connect(button, &QPushButton::clicked, this, [this, button] { m_host.GetBtnColor(button); });
    }
    place<QLabel>(this, QStringLiteral("Label9"), QRect(16, 96, 200, 16), texts::kLabel9);
    m_combo3 = place<QComboBox>(this, QStringLiteral("Combo3"), QRect(16, 114, 300, 22));
    for (const QString &item : texts::kFontModes)
        m_combo3->addItem(item);
    // Qt selects the first item added to an empty combo box; this undoes that, leaving no choice
    // until load sets one.
    m_combo3->setCurrentIndex(-1);
    m_check4 = place<QCheckBox>(this, QStringLiteral("Check4"), QRect(16, 150, 400, 20), texts::kCheck4);
}

void StopNamePage::load(const core::Options &o)
{
    m_command9[0]->setColour(o.stopNameColours.background);
    m_command9[1]->setColour(o.stopNameColours.text);
    m_combo3->setCurrentIndex(o.stopNameFontMode);
    m_check4->setChecked(o.stopNameBold);
}

void StopNamePage::store(core::Options &o) const
{
    // Button 0 is the background and button 1 the text, in the same order as in load; swapping
    // them here would exchange the colours at each "OK".
    o.stopNameColours = {m_command9[0]->colour(), m_command9[1]->colour()};
    o.stopNameFontMode = m_combo3->currentIndex();
    o.stopNameBold = m_check4->isChecked();
}

} // namespace settings
