/*
 * Builds the options page for the ticket preview: whether it is used, its plug-in file and the
 * date mode. load() and store() carry these values between core::Options and the widgets, while
 * the plug-in's notes and lines come from the shared PlginInfoModel, whose changed signal runs
 * showPlgin(). A chosen file has to be accepted and then loaded by the host before its path
 * appears in the text box. The page keeps a reference to the model, so the model must outlive it.
 */
#include "options_dialog/PreviewPage.h"

#include "core/messages/Messenger.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "options_dialog/PlginInfoModel.h"
#include "platform/BgrColour.h"
#include "platform/CompanionLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cstdio>

namespace settings {

using namespace layout;

namespace {

// The reasons go to the standard error too, where an author starting K27 from a terminal reads them.
void reportRefusal(const QString &path, const QString &reason)
{
    // Each non-empty line of the reason becomes a line of its own, led by the program name and the
    // path: "a", a blank line and "b" give two lines. The text is put together first and written
    // in one call; an empty reason writes nothing.
    QByteArray text;
    for (const QString &line : reason.split(u'\n', Qt::SkipEmptyParts))
        text += QCoreApplication::applicationName().toLocal8Bit() + ": " + QFile::encodeName(path) + ": " +
                line.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace

PreviewPage::PreviewPage(PageHost &host, PlginInfoModel &plugin, QWidget *parent)
    : OptionPage(5, host, parent), m_plugin(plugin)
{
    m_chkUseSeiriPrev = place<QCheckBox>(this, QStringLiteral("chkUseSeiriPrev"), QRect(10, 20, 300, 20),
                                         texts::kChkUseSeiriPrev);

    m_frame10 = place<QGroupBox>(this, QStringLiteral("Frame10"), QRect(8, 44, 517, 152), texts::kFrame10);
    place<QLabel>(m_frame10, QStringLiteral("Label2"), QRect(8, 18, 500, 16), texts::kLabel2);
    m_txtSeiriPlgDir = pathEdit(m_frame10, QStringLiteral("txtSeiriPlgDir"), QRect(8, 36, 442, 22));
    auto *choose =
        place<QPushButton>(m_frame10, QStringLiteral("Command1"), QRect(454, 36, 26, 22), texts::kEllipsis);
    connect(choose, &QPushButton::clicked, this, &PreviewPage::Command1_Click);
    auto *clear =
        place<CrossButton>(m_frame10, QStringLiteral("Command11"), QRect(484, 36, 26, 22), texts::kCommand11);
    connect(clear, &QPushButton::clicked, this, &PreviewPage::Command11_Click);
    place<QLabel>(m_frame10, QStringLiteral("Label11"), QRect(8, 62, 245, 16), texts::kLabel11);
    m_list1 = place<QListWidget>(m_frame10, QStringLiteral("List1"), QRect(8, 78, 245, 68));
    place<QLabel>(m_frame10, QStringLiteral("Label13"), QRect(262, 62, 245, 16), texts::kLabel13);
    m_txtPlginComment =
        place<QPlainTextEdit>(m_frame10, QStringLiteral("txtPlginComment"), QRect(262, 78, 247, 68));
    m_txtPlginComment->setReadOnly(true);
    m_txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = m_txtPlginComment->palette();
    grey.setColor(QPalette::Base, platform::toQColor(0x00C0C0C0));
    m_txtPlginComment->setPalette(grey);

    m_frame7 = place<QGroupBox>(this, QStringLiteral("Frame7"), QRect(8, 200, 517, 128), texts::kFrame7);
    m_option4 = new QButtonGroup(m_frame7);
    auto *today =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(0)"), QRect(8, 20, 500, 18), texts::kOption4_0);
    auto *kept =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(1)"), QRect(8, 40, 500, 18), texts::kOption4_1);
    wrappedLabel(m_frame7, QStringLiteral("Label14"), QRect(28, 58, 480, 30), texts::kLabel14);
    auto *fixed =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(2)"), QRect(8, 96, 150, 20), texts::kOption4_2);
    m_option4->addButton(today, int(core::TicketDateMode::Today));
    m_option4->addButton(kept, int(core::TicketDateMode::KeptAtRouteSetting));
    m_option4->addButton(fixed, int(core::TicketDateMode::Fixed));
    m_label10 = place<QLabel>(m_frame7, QStringLiteral("Label10"), QRect(160, 96, 100, 20), QString());
    m_label10->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *pick =
        place<QPushButton>(m_frame7, QStringLiteral("Command7"), QRect(268, 94, 96, 24), texts::kCommand7);
    connect(pick, &QPushButton::clicked, this, &PreviewPage::Command7_Click);

    connect(m_chkUseSeiriPrev, &QCheckBox::toggled, this, &PreviewPage::applyEnablingRules);
    showPlgin();
    connect(&m_plugin, &PlginInfoModel::changed, this, &PreviewPage::showPlgin);
}

void PreviewPage::load(const core::Options &o)
{
    m_chkUseSeiriPrev->setChecked(o.ticketPreviewUsed);
    m_txtSeiriPlgDir->setText(o.ticketPluginPath);
    setOptionGroup(m_option4, int(o.ticketDateMode));
    // Label10 holds the fixed date while the page is open: Command7_Click() changes it there and
    // store() reads the text back.
    m_label10->setText(o.fixedTicketDate);
    // Needed although the check box is connected, because setChecked() emits nothing when the
    // state stays the same.
    applyEnablingRules();
}

void PreviewPage::store(core::Options &o) const
{
    o.ticketPreviewUsed = m_chkUseSeiriPrev->isChecked();
    o.ticketPluginPath = m_txtSeiriPlgDir->text();
    o.ticketDateMode = core::TicketDateMode(m_option4->checkedId());
    o.fixedTicketDate = m_label10->text();
}

std::vector<PathField> PreviewPage::pathFields(const core::Options &o) const
{
    return {{m_txtSeiriPlgDir, texts::kPlginName, o.ticketPluginPath}};
}

// Hiding the frames leaves their contents alone, so store() still saves the path and the date
// while the preview is switched off.
void PreviewPage::applyEnablingRules()
{
    const bool preview = m_chkUseSeiriPrev->isChecked();
    for (QGroupBox *frame : {m_frame10, m_frame7}) {
        frame->setEnabled(preview);
        frame->setVisible(preview);
    }
}

void PreviewPage::showPlgin()
{
    // setPlainText() resets the cursor and the scroll position, so notes that have not changed are
    // left as they are. The list is rebuilt each time.
    if (m_txtPlginComment->toPlainText() != m_plugin.notes())
        m_txtPlginComment->setPlainText(m_plugin.notes());
    m_list1->clear();
    m_list1->addItems(m_plugin.lines());
}

// The path box changes only once loadPlgin() has returned non-zero. An empty name or a path the
// host does not accept ends quietly, while a failed load is reported; in each case the earlier
// path stays in the box.
void PreviewPage::Command1_Click()
{
    const QString file =
        m_host.library().Zt3FileDlg(window(), 0, texts::kPlginFilter, QString(), texts::kPlginTitle);
    if (file.isEmpty() || !m_host.acceptPath(texts::kPlginName, file))
        return;
    if (m_host.loadPlgin(file) != 0) {
        m_txtSeiriPlgDir->setText(file);
        return;
    }
    core::Message message;
    message.text = texts::kPlginLoadError;
    message.title = texts::kPlginLoadErrorTitle;
    message.icon = core::Message::Icon::Critical;
    // The fixed text says only that the file was refused; its author needs to know why.
    message.detail = m_host.plginRefusal(file);
    reportRefusal(file, message.detail);
    m_host.messenger().show(message);
}

// A result of 0 from the date dialog keeps the old date. Month and day are padded to two digits
// and the year is not, so month 3 and day 7 become 03 and 07. Picking a date does not select the
// fixed-date option.
void PreviewPage::Command7_Click()
{
    platform::DateRecord date;
    if (m_host.library().Call_dlg111(window(), date) == 0)
        return;
    m_label10->setText(QString::number(date.year) % u'/' %
                       QString::number(date.month).rightJustified(2, u'0') % u'/' %
                       QString::number(date.day).rightJustified(2, u'0'));
}

// Both steps are needed: the first empties the path that store() will save, the second empties the
// model, whose signal then clears the notes and the list. The model's show() would not do for
// this, since it keeps the old notes when it is given none.
void PreviewPage::Command11_Click()
{
    m_txtSeiriPlgDir->clear();
    m_plugin.clear();
}

} // namespace settings
