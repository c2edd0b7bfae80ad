/*
 * Builds the options page for the ticket-number display and the panel pictures, and moves its
 * values between widgets and core::Options. The constructor creates the widgets and connects them
 * but leaves the enabling rules to load(), which must run before the page is shown. Edits then
 * live in the widgets alone until the dialog, on OK, checks the paths from pathFields() and calls
 * store(). Radio choices travel as button-group ids equal to the core enum values, so both
 * directions are plain casts.
 */
#include "options_dialog/PanelPage.h"

#include "core/settings/SettingsRecords.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "platform/BgrColour.h"
#include "platform/CompanionLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace settings {

namespace {

// Per backlight mode OFF, ON1, ON2 (the frames Frame6(0…2)): the Option3 index of its "内蔵" and of its
// "ユーザーパネル" button, as the page was designed.
constexpr std::array<std::array<int, 2>, core::kBacklightModes> kPanelPictureButtons{
    {{7, 6}, {3, 2}, {4, 5}}};

} // namespace

using controls::designedName;
using namespace layout;

PanelPage::PanelPage(PageHost &host, QWidget *parent) : OptionPage(1, host, parent)
{
    m_frame3 = place<QGroupBox>(this, QStringLiteral("Frame3"), QRect(8, 24, 517, 124), QString());
    // Check1 sits on the frame's top edge as its title, outside the frame so that it stays enabled.
    m_check1 = place<QCheckBox>(this, QStringLiteral("Check1"), QRect(18, 15, 0, 18), texts::kCheck1);
    // Placed with width 0 above, since the width depends on the caption in the current font.
    m_check1->resize(m_check1->sizeHint().width() + 4, 18);
    // The filled background and the raise keep the frame's border line from running through the
    // caption.
    m_check1->setAutoFillBackground(true);
    m_check1->raise();

    place<QLabel>(m_frame3, QStringLiteral("Label4(1)"), QRect(10, 16, 240, 16), texts::kLabel4_1);
    // The columns start at x = 10, 86 and 162. The captions are Label4(2) to Label4(4), because
    // index 1 is the heading and index 5 the numbering caption.
    for (int i = 0; i < core::kBacklightModes; ++i) {
        place<QLabel>(m_frame3, designedName(u"Label4", i + 2), QRect(10 + i * 76, 36, 64, 16),
                      texts::kLabel4Modes[std::size_t(i)]);
        auto *button =
            place<ColourButton>(m_frame3, designedName(u"Command5", i), QRect(10 + i * 76, 52, 66, 26));
        m_command5[std::size_t(i)] = button;
        // The host writes the picked colour into the button; the option itself changes only in
        // store().
        connect(button, &QPushButton::clicked, this, [this, button] { m_host.GetBtnColor(button); });
    }
    place<QLabel>(m_frame3, QStringLiteral("Label4(5)"), QRect(262, 16, 240, 16), texts::kLabel4_5);
    m_combo2 = place<QComboBox>(m_frame3, QStringLiteral("Combo2"), QRect(262, 34, 245, 22));
    m_check2 = place<QCheckBox>(m_frame3, QStringLiteral("Check2"), QRect(262, 60, 245, 20), texts::kCheck2);
    wrappedLabel(m_frame3, QStringLiteral("Label15"), QRect(10, 86, 497, 32), texts::kLabel15);

    auto *frame4 = place<QGroupBox>(this, QStringLiteral("Frame4"), QRect(8, 152, 517, 122), texts::kFrame4);
    m_option3Panel = new QButtonGroup(frame4);
    auto *builtInPanels =
        place<QRadioButton>(frame4, QStringLiteral("Option3(0)"), QRect(10, 18, 250, 18), texts::kOption3_0);
    auto *perMode =
        place<QRadioButton>(frame4, QStringLiteral("Option3(1)"), QRect(270, 18, 200, 18), texts::kOption3_1);
    m_option3Panel->addButton(builtInPanels, int(core::PanelPictureRule::BuiltIn));
    m_option3Panel->addButton(perMode, int(core::PanelPictureRule::PerMode));
    for (int mode = 0; mode < core::kBacklightModes; ++mode) {
        auto *frame = place<QGroupBox>(frame4, designedName(u"Frame6", mode),
                                       QRect(8 + mode * 168, 40, 164, 76), texts::kFrame6[std::size_t(mode)]);
        m_frame6[std::size_t(mode)] = frame;
        auto *group = new QButtonGroup(frame);
        m_option3Picture[std::size_t(mode)] = group;
        // The designed index does not tell the choice: for mode 0, Option3(7) is the built-in
        // button and Option3(6) the user's. The group id carries the meaning, so load() and
        // store() need not know these numbers.
        const auto [builtIn, user] = kPanelPictureButtons[std::size_t(mode)];
        group->addButton(place<QRadioButton>(frame, designedName(u"Option3", builtIn), QRect(6, 20, 52, 18),
                                             texts::kBuiltIn),
                         int(core::PanelPicture::BuiltIn));
        group->addButton(place<QRadioButton>(frame, designedName(u"Option3", user), QRect(58, 20, 102, 18),
                                             texts::kUserPanel),
                         int(core::PanelPicture::UserFile));
        m_txtSelectPanel[std::size_t(mode)] =
            pathEdit(frame, designedName(u"txtSelectPanel", mode), QRect(6, 46, 124, 22));
        auto *pick = place<QPushButton>(frame, designedName(u"Command6", mode), QRect(134, 46, 24, 22),
                                        texts::kEllipsis);
        connect(pick, &QPushButton::clicked, this, [this, mode] { Command6_Click(mode); });
    }

    auto *bar = place<QLabel>(this, QStringLiteral("Label12"), QRect(8, 278, 517, 50), QString());
    bar->setAutoFillBackground(true);
    QPalette yellow = bar->palette();
    // The number is in blue-green-red order: 0x0000FFFF is full red and green without blue.
    yellow.setColor(QPalette::Window, platform::toQColor(0x0000FFFF));
    bar->setPalette(yellow);
    wrappedLabel(bar, QStringLiteral("Label5(1)"), QRect(4, 3, 509, 46), texts::kLabel5_1);

    AddComboItem();
    // Connected last, because applyEnablingRules() reads widgets made above. Watching one of the
    // two panel buttons is enough: they exclude each other, so choosing the other one toggles this
    // one too.
    connect(m_check1, &QCheckBox::toggled, this, &PanelPage::applyEnablingRules);
    connect(builtInPanels, &QRadioButton::toggled, this, &PanelPage::applyEnablingRules);
}

void PanelPage::AddComboItem()
{
    // The items must stay in the order of core::NumberingMode, as load() and store() cast between
    // the list index and that enum.
    for (const texts::NumberingItem &item : texts::kNumberingModes)
        m_combo2->addItem(item.first % u' ' % QString::number(item.number) % item.last);
    m_combo2->setCurrentIndex(0);
}

void PanelPage::load(const core::Options &o)
{
    m_check1->setChecked(o.ticketNumbersShown);
    for (std::size_t i = 0; i < m_command5.size(); ++i)
        m_command5[i]->setColour(o.ticketNumberColours[i]);
    m_combo2->setCurrentIndex(int(o.numberingMode));
    m_check2->setChecked(o.zeroPadTicketNumbers);
    setOptionGroup(m_option3Panel, int(o.panelPictureRule));
    for (std::size_t mode = 0; mode < m_frame6.size(); ++mode) {
        setOptionGroup(m_option3Picture[mode], int(o.panelPictures[mode]));
        m_txtSelectPanel[mode]->setText(o.panelPictureFiles[mode]);
    }
    // The toggled signals fire only when a state changes. This call sets the frames also when the
    // loaded values equal what the buttons already showed, as on a first load.
    applyEnablingRules();
}

// Disabled and hidden widgets are stored as well, so the picture choices and paths survive while
// the built-in panels are chosen.
void PanelPage::store(core::Options &o) const
{
    o.ticketNumbersShown = m_check1->isChecked();
    for (std::size_t i = 0; i < m_command5.size(); ++i)
        o.ticketNumberColours[i] = m_command5[i]->colour();
    o.numberingMode = core::NumberingMode(m_combo2->currentIndex());
    o.zeroPadTicketNumbers = m_check2->isChecked();
    o.panelPictureRule = core::PanelPictureRule(m_option3Panel->checkedId());
    for (std::size_t mode = 0; mode < m_frame6.size(); ++mode) {
        o.panelPictures[mode] = core::PanelPicture(m_option3Picture[mode]->checkedId());
        o.panelPictureFiles[mode] = m_txtSelectPanel[mode]->text();
    }
}

// Pairs each field with the value still held in the options. The dialog skips a field whose text
// equals that value and stops at the first one refused, so the order here decides which is
// reported first.
std::vector<PathField> PanelPage::pathFields(const core::Options &o) const
{
    std::vector<PathField> fields;
    for (std::size_t i = 0; i < m_txtSelectPanel.size(); ++i)
        fields.push_back({m_txtSelectPanel[i], texts::kPanelPictureNames[i], o.panelPictureFiles[i]});
    return fields;
}

void PanelPage::applyEnablingRules()
{
    m_frame3->setEnabled(m_check1->isChecked());
    // Asks for "not built-in", so the frames also show when neither button is checked.
    const bool perMode = !m_option3Panel->button(int(core::PanelPictureRule::BuiltIn))->isChecked();
    for (QGroupBox *frame : m_frame6) {
        frame->setEnabled(perMode);
        frame->setVisible(perMode);
    }
}

void PanelPage::Command6_Click(int index)
{
    const QString file =
        m_host.library().Zt3FileDlg(window(), 0, texts::kPictureFilter, QString(), texts::kPictureTitle);
    // An empty name leaves the field alone and never reaches acceptPath(), which warns the user
    // itself when it refuses a path.
    if (!file.isEmpty() && m_host.acceptPath(texts::kPanelPictureNames[std::size_t(index)], file))
        m_txtSelectPanel[std::size_t(index)]->setText(file);
}

} // namespace settings
