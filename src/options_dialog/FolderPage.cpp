/*
 * Lets the user pick, type or open the two data folders. Index 0 is the fare data and index 1 the
 * announcement data throughout: in the widgets, the texts, load, store and pathFields. A picked
 * folder reaches its text box only after the host accepts it, and the options change only in
 * store.
 */
#include "options_dialog/FolderPage.h"

#include "options_dialog/OptionTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

using controls::designedName;
using namespace layout;

FolderPage::FolderPage(PageHost &host, QWidget *parent) : OptionPage(0, host, parent)
{
    for (int i = 0; i < 2; ++i) {
        // Each folder takes a block of 100 pixels, starting at 30 and 130.
        const int top = 30 + i * 100;
        place<QLabel>(this, designedName(u"Label3", i), QRect(16, top, 490, 16),
                      texts::kLabel3[std::size_t(i)]);
        m_text2[std::size_t(i)] = pathEdit(this, designedName(u"Text2", i), QRect(16, top + 18, 462, 22));
        auto *pick = place<QPushButton>(this, designedName(u"Command3", i), QRect(482, top + 18, 28, 22),
                                        texts::kEllipsis);
        connect(pick, &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        auto *open = place<QPushButton>(this, designedName(u"Command10", i), QRect(16, top + 46, 330, 26),
                                        texts::kCommand10[std::size_t(i)]);
        // The text is read at the click, so the button opens what the box shows now, even if it is
        // not stored yet.
        connect(open, &QPushButton::clicked, this,
                [this, i] { m_host.openFolder(m_text2[std::size_t(i)]->text()); });
    }
}

void FolderPage::load(const core::Options &o)
{
    m_text2[0]->setText(o.fareFolder);
    m_text2[1]->setText(o.tapeFolder);
}

void FolderPage::store(core::Options &o) const
{
    o.fareFolder = m_text2[0]->text();
    o.tapeFolder = m_text2[1]->text();
}

std::vector<PathField> FolderPage::pathFields(const core::Options &o) const
{
    // The last member comes from the options passed in, not from the box, so it can differ from
    // the edited text.
    return {{m_text2[0], texts::kText2Names[0], o.fareFolder},
            {m_text2[1], texts::kText2Names[1], o.tapeFolder}};
}

void FolderPage::Command3_Click(int index)
{
    const QString folder = m_host.GetPathString(QString());
    // An empty answer stops before acceptPath, so it brings up no message and leaves the field as
    // it was.
    if (!folder.isEmpty() && m_host.acceptPath(texts::kText2Names[std::size_t(index)], folder))
        m_text2[std::size_t(index)]->setText(folder);
}

} // namespace settings
