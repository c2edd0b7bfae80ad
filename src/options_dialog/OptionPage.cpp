#include "options_dialog/OptionPage.h"

#include "options_dialog/OptionTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyleOptionButton>

#include <limits>

namespace settings {

OptionPage::OptionPage(int index, PageHost &host, QWidget *parent)
    : QGroupBox(texts::kPages[std::size_t(index)], parent), m_host(host)
{
    controls::named(this, controls::designedName(u"Frame1", index));
}

std::vector<PathField> OptionPage::pathFields(const core::Options &) const
{
    return {};
}

namespace layout {

namespace {

// Where the text of a check box starts, in its own coordinates.
int textLeft(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
}

} // namespace

QLabel *wrappedLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *label = place<QLabel>(parent, name, geometry, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QComboBox *listInBlank(QWidget *parent, const QString &name, const QCheckBox *box, const QString &before,
                       const QString &blank)
{
    const QFontMetrics metrics(box->font());
    const int x = box->x() + textLeft(box) + metrics.horizontalAdvance(before);
    const int width = metrics.horizontalAdvance(blank);
    auto *combo = place<QComboBox>(parent, name, QRect(x, box->y() - 1, width, box->height() + 2));
    combo->raise();
    return combo;
}

void fillNumbers(QComboBox *combo, int count)
{
    for (int i = 1; i <= count; ++i)
        combo->addItem(QString::number(i));
    combo->setCurrentIndex(0);
}

QLineEdit *pathEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *edit = place<QLineEdit>(parent, name, geometry);
    // A line edit keeps 32767 characters unless told otherwise; a path the settings file held may be
    // longer, and OK must give it back whole.
    edit->setMaxLength(std::numeric_limits<std::uint16_t>::max());
    return edit;
}

void showPageOnSelection(QButtonGroup *group, QStackedWidget *pages)
{
    QObject::connect(group, &QButtonGroup::idToggled, pages, [pages](int id, bool on) {
        if (on)
            pages->setCurrentIndex(id);
    });
}

void setOptionGroup(QButtonGroup *group, int selected)
{
    if (QAbstractButton *button = group->button(selected)) {
        button->setChecked(true);
        return;
    }
    // No button selected: an exclusive group only lets go of its button while not exclusive.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace layout

} // namespace settings
