#include "options_dialog/frmOption.h"

#include "controls/DesignedNames.h"
#include "core/messages/Messenger.h"
#include "core/settings/SetProp.h"
#include "core/text/Cp932.h"
#include "core/units/Twips.h"
#include "options_dialog/DigitPage.h"
#include "options_dialog/FolderPage.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "options_dialog/PanelPage.h"
#include "options_dialog/PreviewPage.h"
#include "options_dialog/SoundPage.h"
#include "options_dialog/StopNamePage.h"
#include "platform/BgrColour.h"
#include "platform/CompanionLibrary.h"
#include "platform/WindowFrame.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QStackedWidget>

namespace settings {

using controls::designedName;
using namespace layout;
using core::fromTwips;
using platform::toQColor;

frmOption::frmOption(core::Options &options, platform::CompanionLibrary &library, core::Messenger &messenger,
                     QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_options(options), m_library(library), m_messenger(messenger), m_openUrl(desktopUrlOpener())
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(texts::kCaption);
    // The Windows dialog face, mapped to an installed Japanese face.
    if (QFont::substitutes(QStringLiteral("ＭＳ Ｐゴシック")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, toQColor(kBackColour));
    grey.setColor(QPalette::Button, toQColor(kBackColour));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(grey);
    setAutoFillBackground(true);
    // 9570 × 5610 twips as the client area: "OK" at y 5145 + 375 fits only inside it, not under a title bar.
    setFixedSize(fromTwips(9570), fromTwips(5610));
    platform::askDesignedFrame(this, platform::DesignedFrame::TitleOnly);
}

frmOption::~frmOption() = default;

void frmOption::setTargets(core::PanelSettingsTarget *panel, core::BacklightOwner *backlight)
{
    m_panel = panel;
    m_backlight = backlight;
}

// buildWindow sets m_pages near its start, so widgetsBuilt() is already true while m_pageList
// still holds null pointers. Nothing called during the build may therefore run loadPages.
void frmOption::ensureWidgets()
{
    if (widgetsBuilt())
        return;
    buildWindow();
    // Catches up with a setStopNamePageEnabled call that came before the button existed.
    m_option1[3]->setEnabled(m_stopNamePageEnabled);
    loadPages();
}

QPushButton *frmOption::Command4()
{
    ensureWidgets();
    return m_command4;
}

void frmOption::buildWindow()
{
    auto *pageGroup = new QButtonGroup(this);
    m_pages = place<QStackedWidget>(this, QStringLiteral("Pages"), fromTwips(1455, 75, 8000, 5000));
    constexpr std::array<int, 6> kButtonTops{45, 900, 1740, 2580, 3420, 4260};
    for (int i = 0; i < 6; ++i) {
        m_option1[std::size_t(i)] = place<PushOption>(this, designedName(u"Option1", i),
                                                      fromTwips(90, kButtonTops[std::size_t(i)], 1250, 833),
                                                      texts::kPageButtons[std::size_t(i)]);
        pageGroup->addButton(m_option1[std::size_t(i)], i);
    }
    // Each page is built inside the stack, so that its captions are measured in the dialog's font.
    auto *folders = new FolderPage(*this, m_pages);
    auto *panel = new PanelPage(*this, m_pages);
    auto *digits = new DigitPage(*this, m_pages);
    auto *stopName = new StopNamePage(*this, m_pages);
    auto *sounds = new SoundPage(*this, m_pages);
    auto *preview = new PreviewPage(*this, m_plgin, m_pages);
    m_pageList = {folders, panel, digits, stopName, sounds, preview};
    for (OptionPage *page : m_pageList)
        m_pages->addWidget(page);
    m_option1[0]->setChecked(true);
    showPageOnSelection(pageGroup, m_pages);

    m_command4 =
        place<QPushButton>(this, QStringLiteral("Command4"), fromTwips(7995, 5145, 1380, 375), texts::kOk);
    m_command4->setDefault(true);
    connect(m_command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    // Tab follows the order the controls are made in, except where a line reads otherwise: a list in
    // a check box's blank comes after that check box, and so does the check box further along its
    // line; the column list of the stepping sounds comes before the sounds it chooses between.
    const std::initializer_list<std::initializer_list<QStringView>> digitLines = {
        {u"Check3(0)", u"Combo4(0)", u"Check3(4)"},
        {u"Check3(1)", u"Combo4(1)"},
        {u"Check3(2)", u"Combo4(2)"},
        {u"Check3(3)", u"Combo4(4)", u"Combo4(3)"},
    };
    controls::chainTabStops(this, digitLines);
    controls::chainTabStops(this, {{u"cmdSelectSound(7)"}, {u"Option2(1)", u"Combo1"}});
}

void frmOption::setStopNamePageEnabled(bool enabled)
{
    m_stopNamePageEnabled = enabled;
    if (widgetsBuilt())
        m_option1[3]->setEnabled(enabled);
}

// Overwrites whatever is in the widgets, so edits not yet stored by "OK" are lost.
void frmOption::loadPages()
{
    for (OptionPage *page : m_pageList)
        page->load(m_options);
}

void frmOption::SetProp()
{
    if (m_panel && m_backlight)
        core::SetProp(m_options, *m_panel, *m_backlight);
}

void frmOption::optionsLoaded()
{
    // Pages not yet built load everything when they are.
    if (widgetsBuilt())
        loadPages();
}

// Also returns 0 when no plug-in page has been set. The model changes only on success, so after a
// refusal it keeps what the last loaded plug-in gave it. It can be filled before any widget
// exists.
std::int32_t frmOption::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty() || !m_plginPage)
        return 0;
    const std::optional<PlginShown> shown = m_plginPage->SetPlgin(strFileName);
    if (!shown)
        return 0;
    m_plgin.show(shown->notes, shown->lines);
    return 1;
}

// The list is emptied before the path is tried, so it is already cleared when SetPlgin turns the
// path down.
std::int32_t frmOption::loadPlgin(const QString &strFileName)
{
    if (m_plginPage)
        m_plginPage->clearCompanyList();
    return SetPlgin(strFileName);
}

QString frmOption::plginRefusal(const QString &strFileName)
{
    return m_plginPage ? m_plginPage->refusal(strFileName) : QString();
}

// The default path is ignored; the folder dialog is given only the prompt.
QString frmOption::GetPathString(const QString &)
{
    return m_library.Zt3FolderDlg(this, texts::kFolderPrompt);
}

// The local variable carries the button's colour in and the chosen one out. A return of 0 leaves
// the button as it was.
void frmOption::GetBtnColor(ColourButton *objBtn)
{
    std::uint32_t colour = objBtn->colour();
    if (m_library.Zt3ChooseColor(this, colour, m_options.custColors) != 0)
        objBtn->setColour(colour);
}

// Tells whether the path can be written in code page 932 and, if not, shows the warning itself, so
// callers only have to stop. The pickers and "OK" share this test.
bool frmOption::acceptPath(const QString &fieldName, const QString &path)
{
    if (core::text::cp932CanHold(path))
        return true;
    core::Message message;
    message.text = texts::unstorablePath(fieldName, path);
    message.icon = core::Message::Icon::Warning;
    m_messenger.show(message);
    return false;
}

void frmOption::openFolder(const QString &folder)
{
    openDataFolder(folder, m_openUrl);
}

// Checks all pages before storing any, so a refused path leaves the options untouched and the
// dialog open.
void frmOption::Command4_Click()
{
    // The settings file would keep such a path as "?" and lose it at the next start. Only fields
    // changed since the options were loaded count, so a path the file already held is kept as it stands.
    for (std::size_t page = 0; page < m_pageList.size(); ++page)
        for (const PathField &field : m_pageList[page]->pathFields(m_options)) {
            const QString path = field.edit->text();
            // The comparison comes first, so an unchanged path raises no warning even if CP932
            // cannot hold it; the same text newly typed into another field does.
            if (path == field.stored || acceptPath(field.name, path))
                continue;
            // The page is brought to the front before the focus moves, because a field on a hidden
            // page cannot take it.
            m_option1[page]->setChecked(true);
            m_pages->setCurrentIndex(int(page));
            field.edit->setFocus();
            field.edit->selectAll();
            return;
        }
    for (OptionPage *page : m_pageList)
        page->store(m_options);
    // Has to follow the store loop, since SetProp reads the options and not the widgets.
    SetProp();
    accept();
}

// QDialog calls this for the Escape key; the empty body keeps the dialog open.
void frmOption::reject()
{
}

// The widgets are built before the base class shows the window: children added to a window already
// visible stay hidden until shown themselves.
void frmOption::setVisible(bool visible)
{
    if (visible)
        ensureWidgets();
    QDialog::setVisible(visible);
}

// Loads again at each showing, since the options may have changed after the widgets were built.
void frmOption::showEvent(QShowEvent *event)
{
    loadPages();
    QDialog::showEvent(event);
}

// Refuses close requests that do not come from a title-bar button, such as one from the window
// system.
void frmOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace settings
