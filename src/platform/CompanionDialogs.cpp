/*
 * Builds three small dialogs: digit display settings, version text and date choice. Each
 * constructor lays out its widgets and connects the buttons to accept or reject; the getters read
 * the widgets or the stored text. They do so whatever button closed the dialog, so the caller must
 * look at the dialog's result before using a value.
 */
#include "platform/CompanionDialogs.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The texts of the three dialogs, kept together.
namespace text {
const QString kDigitTitle = u"デジタル表示の設定"_s;
const QString kZeroGroup = u"ゼロの表示方法"_s;
const QString kZeroModes[4] = {
    u"0：値が 0 または空白のときは何も表示しない"_s,
    u"1：値が 0 または空白のときは「0」を表示する"_s,
    u"2：値が -1 のときは「0」を表示し、0 のときは何も表示しない"_s,
    u"3：値が -1、0 または空白のときは「0」を表示する"_s,
};
const QString kShift = u"右側に空ける桁数："_s;
const QString kFillZero = u"ゼロ埋めする桁数（0 = ゼロ埋めしない）："_s;
const QString kDigitsOf = u"表示桁数：%1 桁"_s;
const QString kVersionTitle = u"バージョン情報"_s;
const QString kDateTitle = u"日付の選択"_s;
} // namespace text

// The dialog is the parent and owns the buttons; the layout that takes them in only places them.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

DigitSettingsDialog::DigitSettingsDialog(std::int16_t keta, std::int16_t zeroMode, std::int16_t shift,
                                         std::int16_t fillZero, QWidget *parent)
    : QDialog(parent), m_zeroModeIn(zeroMode), m_zeroModes(new QButtonGroup(this)),
      m_shift(new QSpinBox(this)), m_fillZero(new QSpinBox(this))
{
    setWindowTitle(text::kDigitTitle);
    // At least one digit is assumed, so the ranges below stay valid: a keta of 0 gives a shift of
    // 0 to 0 and a zero fill of 0 to 1.
    const int digits = qMax<int>(keta, 1);

    auto *group = new QGroupBox(text::kZeroGroup, this);
    auto *groupLayout = new QVBoxLayout(group);
    for (int mode = 0; mode < 4; ++mode) {
        auto *button = new QRadioButton(text::kZeroModes[mode], group);
        button->setObjectName(u"ZeroMode(%1)"_s.arg(mode));
        // The mode number is the button's id, which lets zeroMode() return checkedId() directly.
        m_zeroModes->addButton(button, mode);
        groupLayout->addWidget(button);
    }
    // A mode outside 0 to 3 has no button, so none is checked and the incoming value is kept.
    if (auto *button = m_zeroModes->button(zeroMode))
        button->setChecked(true);

    m_shift->setObjectName(u"Shift"_s);
    // One position must remain for a digit. With three digits the shift runs from 0 to 2, and an
    // incoming 5 is cut to 2.
    m_shift->setRange(0, digits - 1);
    m_shift->setValue(shift);
    m_fillZero->setObjectName(u"FillZero"_s);
    m_fillZero->setRange(0, digits);
    m_fillZero->setValue(fillZero);

    auto *form = new QFormLayout;
    form->addRow(text::kShift, m_shift);
    form->addRow(text::kFillZero, m_fillZero);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text::kDigitsOf.arg(digits), this));
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

std::int16_t DigitSettingsDialog::zeroMode() const
{
    // checkedId() is -1 while nothing is checked; the mode passed in is then returned unchanged.
    const int id = m_zeroModes->checkedId();
    return id < 0 ? m_zeroModeIn : std::int16_t(id);
}

std::int16_t DigitSettingsDialog::shift() const
{
    return std::int16_t(m_shift->value());
}
std::int16_t DigitSettingsDialog::fillZero() const
{
    return std::int16_t(m_fillZero->value());
}

VersionDialog::VersionDialog(const QString &versionText, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(text::kVersionTitle);
    m_text = versionText;
    // Windows line ends are turned into plain ones first, so the loop below has just one character
    // to strip: "A\r\nB\r\n\r\n" ends as "A\nB".
    m_text.replace(u"\r\n"_s, u"\n"_s);
    while (m_text.endsWith(u'\n'))
        m_text.chop(1);
    auto *label = new QLabel(m_text, this);
    label->setObjectName(u"VersionText"_s);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

// Returns the text after this clean-up, not the string that was passed in.
QString VersionDialog::shownText() const
{
    return m_text;
}

DatePickerDialog::DatePickerDialog(QWidget *parent) : QDialog(parent), m_calendar(new QCalendarWidget(this))
{
    setWindowTitle(text::kDateTitle);
    m_calendar->setObjectName(u"Calendar"_s);
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(QDate::currentDate());
    // Activating a day, by double click or Enter, accepts the dialog as OK does; a single click
    // only selects it.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(okCancel(this));
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}
// Replaces the constructor's default, today's date; call it before the dialog is shown to open on
// another day.
void DatePickerDialog::setSelectedDate(const QDate &date)
{
    m_calendar->setSelectedDate(date);
}

} // namespace platform
