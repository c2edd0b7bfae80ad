#include "options_dialog/frmOption.h"

#include "controls/DesignedNames.h"
#include "controls/M_Degit.h"
#include "core/messages/Messenger.h"
#include "core/text/Cp932.h"
#include "platform/CompanionLibrary.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "options_dialog/SetProp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyleOptionButton>

#include <limits>

namespace settings {

namespace {

using controls::designedName;
using controls::named;

constexpr int px(int twips)
{
    return (twips + controls::kTwipsPerPixel / 2) / controls::kTwipsPerPixel;
}

// Creates a control with its designed name at a place given in pixels of its container.
template <typename W, typename... Args>
W *place(QWidget *parent, const QString &name, const QRect &geometry, Args &&...args)
{
    auto *widget = named(new W(std::forward<Args>(args)..., parent), name);
    widget->setGeometry(geometry);
    return widget;
}

QLabel *wrappedLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *label = place<QLabel>(parent, name, geometry, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Where the text of a check box starts, in its own coordinates.
int textLeft(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
}

// A list laid over the blank of a check box's caption that starts after `before`.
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

// On the state change, not the click: an assistive tool's "Toggle" selects a page without clicking.
void showPageOnSelection(QButtonGroup *group, QStackedWidget *pages)
{
    QObject::connect(group, &QButtonGroup::idToggled, pages, [pages](int id, bool on) {
        if (on)
            pages->setCurrentIndex(id);
    });
}

int checkedIndex(const QButtonGroup *group)
{
    return group->checkedId();
}

} // namespace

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
    setFixedSize(px(9570), px(5610));
}

frmOption::~frmOption() = default;

void frmOption::setTargets(core::PanelSettingsTarget *panel, core::ControlPanelSettingsTarget *controlPanel)
{
    m_panel = panel;
    m_controlPanel = controlPanel;
}

void frmOption::ensureWidgets()
{
    if (widgetsBuilt())
        return;
    buildWindow();
    Form_Load();
    // A line edit keeps 32767 characters unless told otherwise; a path the settings file held may be
    // longer, and OK must give it back whole.
    for (const PathField &field : pathFields())
        field.edit->setMaxLength(std::numeric_limits<std::uint16_t>::max());
    m_option1[3]->setEnabled(m_stopNamePageEnabled);
    if (m_keptPlgin) {
        m_txtPlginComment->setPlainText(m_keptPlgin->notes);
        m_list1->addItems(m_keptPlgin->lines);
        m_keptPlgin.reset();
    }
    loadWidgets();
}

QLineEdit *frmOption::txtSeiriPlgDir()
{
    ensureWidgets();
    return m_txtSeiriPlgDir;
}

QListWidget *frmOption::List1()
{
    ensureWidgets();
    return m_list1;
}

QPlainTextEdit *frmOption::txtPlginComment()
{
    ensureWidgets();
    return m_txtPlginComment;
}

controls::M_Degit *frmOption::M_Degit1()
{
    ensureWidgets();
    return m_degit1;
}

QPushButton *frmOption::Command4()
{
    ensureWidgets();
    return m_command4;
}

void frmOption::buildWindow()
{
    m_pageGroup = new QButtonGroup(this);
    m_pages =
        place<QStackedWidget>(this, QStringLiteral("Pages"), QRect(px(1455), px(75), px(8000), px(5000)));
    constexpr std::array<int, 6> kButtonTops{45, 900, 1740, 2580, 3420, 4260};
    for (int i = 0; i < 6; ++i) {
        m_option1[std::size_t(i)] =
            place<PushOption>(this, designedName(u"Option1", i),
                              QRect(px(90), px(kButtonTops[std::size_t(i)]), px(1250), px(833)),
                              texts::kPageButtons[std::size_t(i)]);
        m_pageGroup->addButton(m_option1[std::size_t(i)], i);
        auto *page = named(new QGroupBox(texts::kPages[std::size_t(i)]), designedName(u"Frame1", i));
        m_pages->addWidget(page);
    }
    m_option1[0]->setChecked(true);
    showPageOnSelection(m_pageGroup, m_pages);

    auto page = [this](int i) { return static_cast<QGroupBox *>(m_pages->widget(i)); };
    buildFolderPage(page(0));
    buildPanelPage(page(1));
    buildDigitPage(page(2));
    buildStopNamePage(page(3));
    buildSoundPage(page(4));
    buildPreviewPage(page(5));

    m_command4 = place<QPushButton>(this, QStringLiteral("Command4"),
                                    QRect(px(7995), px(5145), px(1380), px(375)), texts::kOk);
    m_command4->setDefault(true);
    connect(m_command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    for (QCheckBox *box : {m_check1, m_check3[0], m_check3[1], m_check3[2], m_check3[3], m_chkUseSeiriPrev})
        connect(box, &QCheckBox::toggled, this, &frmOption::applyEnablingRules);
    for (QRadioButton *button : m_option3)
        connect(button, &QRadioButton::toggled, this, &frmOption::applyEnablingRules);
}

void frmOption::buildFolderPage(QGroupBox *page)
{
    for (int i = 0; i < 2; ++i) {
        const int top = 30 + i * 100;
        place<QLabel>(page, designedName(u"Label3", i), QRect(16, top, 490, 16),
                      texts::kLabel3[std::size_t(i)]);
        m_text2[std::size_t(i)] =
            place<QLineEdit>(page, designedName(u"Text2", i), QRect(16, top + 18, 462, 22));
        auto *pick = place<QPushButton>(page, designedName(u"Command3", i), QRect(482, top + 18, 28, 22),
                                        texts::kEllipsis);
        connect(pick, &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        auto *open = place<QPushButton>(page, designedName(u"Command10", i), QRect(16, top + 46, 330, 26),
                                        texts::kCommand10[std::size_t(i)]);
        connect(open, &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
}

void frmOption::buildPanelPage(QGroupBox *page)
{
    m_frame3 = place<QGroupBox>(page, QStringLiteral("Frame3"), QRect(8, 24, 517, 124), QString());
    // Check1 sits on the frame's top edge as its title, outside the frame so that it stays enabled.
    m_check1 = place<QCheckBox>(page, QStringLiteral("Check1"), QRect(18, 15, 0, 18), texts::kCheck1);
    m_check1->resize(m_check1->sizeHint().width() + 4, 18);
    m_check1->setAutoFillBackground(true);
    m_check1->raise();

    place<QLabel>(m_frame3, QStringLiteral("Label4(1)"), QRect(10, 16, 240, 16), texts::kLabel4_1);
    for (int i = 0; i < 3; ++i) {
        place<QLabel>(m_frame3, designedName(u"Label4", i + 2), QRect(10 + i * 76, 36, 64, 16),
                      texts::kLabel4Modes[std::size_t(i)]);
        auto *button =
            place<ColourButton>(m_frame3, designedName(u"Command5", i), QRect(10 + i * 76, 52, 66, 26));
        m_command5[std::size_t(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, button] { GetBtnColor(button); });
    }
    place<QLabel>(m_frame3, QStringLiteral("Label4(5)"), QRect(262, 16, 240, 16), texts::kLabel4_5);
    m_combo2 = place<QComboBox>(m_frame3, QStringLiteral("Combo2"), QRect(262, 34, 245, 22));
    m_check2 = place<QCheckBox>(m_frame3, QStringLiteral("Check2"), QRect(262, 60, 245, 20), texts::kCheck2);
    wrappedLabel(m_frame3, QStringLiteral("Label15"), QRect(10, 86, 497, 32), texts::kLabel15);

    auto *frame4 = place<QGroupBox>(page, QStringLiteral("Frame4"), QRect(8, 152, 517, 122), texts::kFrame4);
    m_option3Panel = new QButtonGroup(frame4);
    m_option3[0] =
        place<QRadioButton>(frame4, QStringLiteral("Option3(0)"), QRect(10, 18, 250, 18), texts::kOption3_0);
    m_option3[1] =
        place<QRadioButton>(frame4, QStringLiteral("Option3(1)"), QRect(270, 18, 200, 18), texts::kOption3_1);
    m_option3Panel->addButton(m_option3[0], 0);
    m_option3Panel->addButton(m_option3[1], 1);
    // Per mode the "内蔵" and the "ユーザーパネル" button.
    constexpr std::array<std::array<int, 2>, 3> kButtons{{{7, 6}, {3, 2}, {4, 5}}};
    for (int mode = 0; mode < 3; ++mode) {
        auto *frame = place<QGroupBox>(frame4, designedName(u"Frame6", mode),
                                       QRect(8 + mode * 168, 40, 164, 76), texts::kFrame6[std::size_t(mode)]);
        m_frame6[std::size_t(mode)] = frame;
        auto *group = new QButtonGroup(frame);
        m_option3Picture[std::size_t(mode)] = group;
        const auto [builtIn, user] = kButtons[std::size_t(mode)];
        m_option3[std::size_t(builtIn)] = place<QRadioButton>(frame, designedName(u"Option3", builtIn),
                                                              QRect(6, 20, 52, 18), texts::kBuiltIn);
        m_option3[std::size_t(user)] = place<QRadioButton>(frame, designedName(u"Option3", user),
                                                           QRect(58, 20, 102, 18), texts::kUserPanel);
        group->addButton(m_option3[std::size_t(builtIn)], 0);
        group->addButton(m_option3[std::size_t(user)], 1);
        m_txtSelectPanel[std::size_t(mode)] =
            place<QLineEdit>(frame, designedName(u"txtSelectPanel", mode), QRect(6, 46, 124, 22));
        auto *pick = place<QPushButton>(frame, designedName(u"Command6", mode), QRect(134, 46, 24, 22),
                                        texts::kEllipsis);
        connect(pick, &QPushButton::clicked, this, [this, mode] { Command6_Click(mode); });
    }

    auto *bar = place<QLabel>(page, QStringLiteral("Label12"), QRect(8, 278, 517, 50), QString());
    bar->setAutoFillBackground(true);
    QPalette yellow = bar->palette();
    yellow.setColor(QPalette::Window, toQColor(0x0000FFFF));
    bar->setPalette(yellow);
    wrappedLabel(bar, QStringLiteral("Label5(1)"), QRect(4, 3, 509, 46), texts::kLabel5_1);
}

void frmOption::buildDigitPage(QGroupBox *page)
{
    auto *frame0 =
        place<QGroupBox>(page, QStringLiteral("Frame5(0)"), QRect(8, 20, 517, 82), texts::kFrame5_0);
    constexpr std::array<int, 4> kLefts{10, 120, 250, 400};
    for (int i = 0; i < 4; ++i)
        place<QLabel>(frame0, designedName(u"Label6", i), QRect(kLefts[std::size_t(i)], 22, 120, 16),
                      texts::kLabel6[std::size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        auto *button = place<ColourButton>(frame0, designedName(u"Command8", i),
                                           QRect(kLefts[std::size_t(i)], 42, 90, 28));
        m_command8[std::size_t(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    }
    m_degit1 = named(new controls::M_Degit(m_library, frame0), QStringLiteral("M_Degit1"));
    m_degit1->move(kLefts[3], 44);

    auto *frame1 =
        place<QGroupBox>(page, QStringLiteral("Frame5(1)"), QRect(8, 108, 517, 146), texts::kFrame5_1);
    for (int i = 0; i < 4; ++i)
        m_check3[std::size_t(i)] =
            place<QCheckBox>(frame1, designedName(u"Check3", i), QRect(10, 24 + i * 30, 0, 22),
                             texts::kCheck3[std::size_t(i)]);
    for (QCheckBox *box : {m_check3[0], m_check3[1], m_check3[2], m_check3[3]})
        box->resize(box->sizeHint().width(), 22);
    m_check3[4] =
        place<QCheckBox>(frame1, QStringLiteral("Check3(4)"),
                         QRect(m_check3[0]->geometry().right() + 8, 24, 110, 22), texts::kCheck3[4]);
    m_combo4[0] = listInBlank(frame1, QStringLiteral("Combo4(0)"), m_check3[0], texts::kCheck3_0Before,
                              texts::kSlotBlank);
    m_combo4[1] = listInBlank(frame1, QStringLiteral("Combo4(1)"), m_check3[1], texts::kCheck3_1Before,
                              texts::kSlotBlankB);
    m_combo4[2] = listInBlank(frame1, QStringLiteral("Combo4(2)"), m_check3[2], texts::kCheck3_2Before,
                              texts::kSlotBlankB);
    m_combo4[4] = listInBlank(frame1, QStringLiteral("Combo4(4)"), m_check3[3], texts::kCheck3_3Before,
                              texts::kColumnBlank);
    m_combo4[3] = listInBlank(frame1, QStringLiteral("Combo4(3)"), m_check3[3],
                              texts::kCheck3_3Before + texts::kColumnBlank + texts::kCheck3_3Middle,
                              texts::kSlotBlankB);

    wrappedLabel(page, QStringLiteral("Label7"), QRect(10, 262, 513, 64), texts::kLabel7);
}

void frmOption::buildStopNamePage(QGroupBox *page)
{
    for (int i = 0; i < 2; ++i) {
        place<QLabel>(page, designedName(u"Label8", i), QRect(16 + i * 116, 30, 100, 16),
                      texts::kLabel8[std::size_t(i)]);
        auto *button =
            place<ColourButton>(page, designedName(u"Command9", i), QRect(16 + i * 116, 48, 90, 28));
        m_command9[std::size_t(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, button] { GetBtnColor(button); });
    }
    place<QLabel>(page, QStringLiteral("Label9"), QRect(16, 96, 200, 16), texts::kLabel9);
    m_combo3 = place<QComboBox>(page, QStringLiteral("Combo3"), QRect(16, 114, 300, 22));
    for (const QString &item : texts::kFontModes)
        m_combo3->addItem(item);
    m_combo3->setCurrentIndex(-1);
    m_check4 = place<QCheckBox>(page, QStringLiteral("Check4"), QRect(16, 150, 400, 20), texts::kCheck4);
}

void frmOption::soundRow(QWidget *parent, int index, int y)
{
    m_txtSelectSound[std::size_t(index)] =
        place<QLineEdit>(parent, designedName(u"txtSelectSound", index),
                         QRect(index <= 1 ? 150 : 206, y, index <= 1 ? 340 : 268, 20));
    auto *pick = place<QPushButton>(parent, designedName(u"cmdSelectSound", index),
                                    QRect(index <= 1 ? 494 : 478, y, 26, 20), texts::kEllipsis);
    connect(pick, &QPushButton::clicked, this, [this, index] { cmdSelectSound_Click(index); });
}

void frmOption::buildSoundPage(QGroupBox *page)
{
    place<QLabel>(page, QStringLiteral("Label1(0)"), QRect(10, 22, 140, 18), texts::kLabel1_0);
    soundRow(page, 0, 20);
    place<QLabel>(page, QStringLiteral("Label1(1)"), QRect(10, 46, 140, 18), texts::kLabel1_1);
    soundRow(page, 1, 44);

    auto *frames = new QButtonGroup(page);
    m_option5[1] =
        place<PushOption>(page, QStringLiteral("Option5(1)"), QRect(10, 70, 170, 24), texts::kOption5_1);
    m_option5[0] =
        place<PushOption>(page, QStringLiteral("Option5(0)"), QRect(186, 70, 170, 24), texts::kOption5_0);
    frames->addButton(m_option5[0], 0);
    frames->addButton(m_option5[1], 1);
    m_frame2 = place<QStackedWidget>(page, QStringLiteral("Frame2"), QRect(8, 98, 517, 232));
    auto *steps = named(new QGroupBox(texts::kFrame2_1), QStringLiteral("Frame2(1)"));
    auto *tape = named(new QGroupBox(texts::kFrame2_0), QStringLiteral("Frame2(0)"));
    m_frame2->addWidget(tape);  // index 0: Frame2(0)
    m_frame2->addWidget(steps); // index 1: Frame2(1)
    m_option5[1]->setChecked(true);
    m_frame2->setCurrentIndex(1);
    showPageOnSelection(frames, m_frame2);

    // One frame of either kind: its play mode, "always" with its sound, "by value" with three sounds.
    struct Frame {
        QGroupBox *box;
        const char16_t *modeFrame;
        const char16_t *modeName;
        QString modeCaptions[2];
        int alwaysButton, byButton, alwaysSound, firstSound, firstLabel;
        QString byCaption;
        QButtonGroup **modeGroup, **choiceGroup;
    };
    const std::array<Frame, 2> frameSpecs{{
        {steps,
         u"Frame8",
         u"Option6",
         {texts::kOption6_0, texts::kOption6_1},
         0,
         1,
         7,
         8,
         3,
         texts::kOption2_1,
         &m_option6,
         &m_option2Step},
        {tape,
         u"Frame9",
         u"Option7",
         {texts::kOption7_0, texts::kOption7_1},
         2,
         3,
         3,
         4,
         9,
         texts::kOption2_3,
         &m_option7,
         &m_option2Tape},
    }};
    constexpr int kRowPitch = 22;
    for (const Frame &f : frameSpecs) {
        auto *mode =
            place<QGroupBox>(f.box, QString::fromUtf16(f.modeFrame), QRect(8, 16, 501, 50), texts::kPlayMode);
        *f.modeGroup = new QButtonGroup(mode);
        for (int i = 0; i < 2; ++i) {
            auto *button = place<QRadioButton>(mode, designedName(f.modeName, i),
                                               QRect(10, 15 + i * 16, 480, 17), f.modeCaptions[i]);
            (*f.modeGroup)->addButton(button, i);
        }
        *f.choiceGroup = new QButtonGroup(f.box);
        auto *always = place<QRadioButton>(f.box, designedName(u"Option2", f.alwaysButton),
                                           QRect(8, 70, 196, 20), texts::kAlways);
        (*f.choiceGroup)->addButton(always, 0);
        soundRow(f.box, f.alwaysSound, 70);
        auto *by = place<WrapRadioButton>(f.box, designedName(u"Option2", f.byButton), QRect(8, 94, 500, 0),
                                          f.byCaption);
        by->resize(500, by->heightForWidth(500));
        (*f.choiceGroup)->addButton(by, 1);
        const int rows = by->geometry().bottom() + 5;
        for (int i = 0; i < 3; ++i) {
            place<QLabel>(f.box, designedName(u"Label1", f.firstLabel + i),
                          QRect(130, rows + i * kRowPitch, 74, 20), texts::kCases[std::size_t(i)]);
            soundRow(f.box, f.firstSound + i, rows + i * kRowPitch);
        }
        if (f.box == steps) {
            // "列目" follows the list on the second line, level with the second sound.
            auto *label =
                named(new PitchLabel(texts::kLabel1_2, kRowPitch, f.box), QStringLiteral("Label1(2)"));
            label->setGeometry(8, rows, 118, 3 * kRowPitch);
            m_combo1 = place<QComboBox>(
                f.box, QStringLiteral("Combo1"),
                QRect(8, rows + kRowPitch,
                      label->fontMetrics().horizontalAdvance(QStringLiteral("　　　　　　")), 20));
        } else {
            wrappedLabel(f.box, QStringLiteral("Label1(7)"), QRect(8, rows + 3 * kRowPitch + 2, 500, 30),
                         texts::kLabel1_7);
        }
    }
}

void frmOption::buildPreviewPage(QGroupBox *page)
{
    m_chkUseSeiriPrev = place<QCheckBox>(page, QStringLiteral("chkUseSeiriPrev"), QRect(10, 20, 300, 20),
                                         texts::kChkUseSeiriPrev);

    m_frame10 = place<QGroupBox>(page, QStringLiteral("Frame10"), QRect(8, 44, 517, 152), texts::kFrame10);
    place<QLabel>(m_frame10, QStringLiteral("Label2"), QRect(8, 18, 500, 16), texts::kLabel2);
    m_txtSeiriPlgDir = place<QLineEdit>(m_frame10, QStringLiteral("txtSeiriPlgDir"), QRect(8, 36, 442, 22));
    auto *choose =
        place<QPushButton>(m_frame10, QStringLiteral("Command1"), QRect(454, 36, 26, 22), texts::kEllipsis);
    connect(choose, &QPushButton::clicked, this, &frmOption::Command1_Click);
    auto *clear =
        place<CrossButton>(m_frame10, QStringLiteral("Command11"), QRect(484, 36, 26, 22), texts::kCommand11);
    connect(clear, &QPushButton::clicked, this, &frmOption::Command11_Click);
    place<QLabel>(m_frame10, QStringLiteral("Label11"), QRect(8, 62, 245, 16), texts::kLabel11);
    m_list1 = place<QListWidget>(m_frame10, QStringLiteral("List1"), QRect(8, 78, 245, 68));
    place<QLabel>(m_frame10, QStringLiteral("Label13"), QRect(262, 62, 245, 16), texts::kLabel13);
    m_txtPlginComment =
        place<QPlainTextEdit>(m_frame10, QStringLiteral("txtPlginComment"), QRect(262, 78, 247, 68));
    m_txtPlginComment->setReadOnly(true);
    m_txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = m_txtPlginComment->palette();
    grey.setColor(QPalette::Base, toQColor(0x00C0C0C0));
    m_txtPlginComment->setPalette(grey);

    m_frame7 = place<QGroupBox>(page, QStringLiteral("Frame7"), QRect(8, 200, 517, 128), texts::kFrame7);
    m_option4 = new QButtonGroup(m_frame7);
    auto *today =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(0)"), QRect(8, 20, 500, 18), texts::kOption4_0);
    auto *kept =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(1)"), QRect(8, 40, 500, 18), texts::kOption4_1);
    wrappedLabel(m_frame7, QStringLiteral("Label14"), QRect(28, 58, 480, 30), texts::kLabel14);
    auto *fixed =
        place<QRadioButton>(m_frame7, QStringLiteral("Option4(2)"), QRect(8, 96, 150, 20), texts::kOption4_2);
    m_option4->addButton(today, 0);
    m_option4->addButton(kept, 1);
    m_option4->addButton(fixed, 2);
    m_label10 = place<QLabel>(m_frame7, QStringLiteral("Label10"), QRect(160, 96, 100, 20), QString());
    m_label10->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *pick =
        place<QPushButton>(m_frame7, QStringLiteral("Command7"), QRect(268, 94, 96, 24), texts::kCommand7);
    connect(pick, &QPushButton::clicked, this, &frmOption::Command7_Click);
}

void frmOption::Form_Load()
{
    m_degit1->setDegitSize(0);
    m_degit1->setUserSet(false);
    for (int i = 0; i < 4; ++i)
        fillNumbers(m_combo4[std::size_t(i)], core::kSlotItems);
    fillNumbers(m_combo1, core::kColumnItems);
    fillNumbers(m_combo4[4], core::kColumnItems);
    AddComboItem();
    m_degit1->setValue(texts::kPreviewDigits);
}

void frmOption::AddComboItem()
{
    ensureWidgets();
    for (const texts::NumberingItem &item : texts::kNumberingModes)
        m_combo2->addItem(item.first % u' ' % QString::number(item.number) % item.last);
    m_combo2->setCurrentIndex(0);
}

void frmOption::setStopNamePageEnabled(bool enabled)
{
    m_stopNamePageEnabled = enabled;
    if (widgetsBuilt())
        m_option1[3]->setEnabled(enabled);
}

void frmOption::setOptionGroup(QButtonGroup *group, int selected)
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

void frmOption::loadWidgets()
{
    const core::Options &o = m_options;
    m_text2[0]->setText(o.fareFolder);
    m_text2[1]->setText(o.tapeFolder);

    m_check1->setChecked(o.ticketNumbersShown);
    for (std::size_t i = 0; i < 3; ++i)
        m_command5[i]->setColour(o.ticketNumberColours[i]);
    m_combo2->setCurrentIndex(int(o.numberingMode));
    m_check2->setChecked(o.zeroPadTicketNumbers);
    setOptionGroup(m_option3Panel, int(o.panelPictureRule));
    for (std::size_t mode = 0; mode < 3; ++mode) {
        setOptionGroup(m_option3Picture[mode], int(o.panelPictures[mode]));
        m_txtSelectPanel[mode]->setText(o.panelPictureFiles[mode]);
    }

    m_command8[0]->setColour(o.digitColours.face);
    m_command8[1]->setColour(o.digitColours.unlit);
    m_command8[2]->setColour(o.digitColours.lit);
    const core::InfoDigits &info = o.infoDigits;
    for (const auto &[digit, check, combo] :
         {std::tuple{&info.stopPosition, 0, 0}, std::tuple{&info.ticketNumber, 1, 1},
          std::tuple{&info.routeNumber, 2, 2}, std::tuple{&info.column, 3, 3}}) {
        m_check3[std::size_t(check)]->setChecked(digit->shown);
        m_combo4[std::size_t(combo)]->setCurrentIndex(digit->slot);
    }
    m_check3[4]->setChecked(info.countFromZero);
    m_combo4[4]->setCurrentIndex(info.columnIndex);

    m_command9[0]->setColour(o.stopNameColours.background);
    m_command9[1]->setColour(o.stopNameColours.text);
    m_combo3->setCurrentIndex(o.stopNameFontMode);
    m_check4->setChecked(o.stopNameBold);

    for (std::size_t i = 0; i < m_txtSelectSound.size(); ++i)
        if (m_txtSelectSound[i])
            m_txtSelectSound[i]->setText(*core::soundPath(o, int(i)));
    setOptionGroup(m_option6, int(o.stepSoundTiming));
    setOptionGroup(m_option2Step, int(o.stepSoundRule));
    m_combo1->setCurrentIndex(o.stepSoundColumn);
    setOptionGroup(m_option7, int(o.tapeSoundTiming));
    setOptionGroup(m_option2Tape, int(o.tapeSoundRule));

    m_chkUseSeiriPrev->setChecked(o.ticketPreviewUsed);
    m_txtSeiriPlgDir->setText(o.ticketPluginPath);
    setOptionGroup(m_option4, int(o.ticketDateMode));
    m_label10->setText(o.fixedTicketDate);

    refreshPreviewDigit();
    applyEnablingRules();
}

void frmOption::storeWidgets()
{
    core::Options &o = m_options;
    o.fareFolder = m_text2[0]->text();
    o.tapeFolder = m_text2[1]->text();

    o.ticketNumbersShown = m_check1->isChecked();
    for (std::size_t i = 0; i < 3; ++i)
        o.ticketNumberColours[i] = m_command5[i]->colour();
    o.numberingMode = core::NumberingMode(m_combo2->currentIndex());
    o.zeroPadTicketNumbers = m_check2->isChecked();
    o.panelPictureRule = core::PanelPictureRule(checkedIndex(m_option3Panel));
    for (std::size_t mode = 0; mode < 3; ++mode) {
        o.panelPictures[mode] = core::PanelPicture(checkedIndex(m_option3Picture[mode]));
        o.panelPictureFiles[mode] = m_txtSelectPanel[mode]->text();
    }

    o.digitColours = {m_command8[0]->colour(), m_command8[1]->colour(), m_command8[2]->colour()};
    core::InfoDigits &info = o.infoDigits;
    for (const auto &[digit, check, combo] :
         {std::tuple{&info.stopPosition, 0, 0}, std::tuple{&info.ticketNumber, 1, 1},
          std::tuple{&info.routeNumber, 2, 2}, std::tuple{&info.column, 3, 3}})
        *digit = {m_check3[std::size_t(check)]->isChecked(), m_combo4[std::size_t(combo)]->currentIndex()};
    info.countFromZero = m_check3[4]->isChecked();
    info.columnIndex = m_combo4[4]->currentIndex();

    o.stopNameColours = {m_command9[0]->colour(), m_command9[1]->colour()};
    o.stopNameFontMode = m_combo3->currentIndex();
    o.stopNameBold = m_check4->isChecked();

    for (std::size_t i = 0; i < m_txtSelectSound.size(); ++i)
        if (m_txtSelectSound[i])
            *core::soundPath(o, int(i)) = m_txtSelectSound[i]->text();
    o.stepSoundTiming = core::SoundTiming(checkedIndex(m_option6));
    o.stepSoundRule = core::StepSoundRule(checkedIndex(m_option2Step));
    o.stepSoundColumn = m_combo1->currentIndex();
    o.tapeSoundTiming = core::SoundTiming(checkedIndex(m_option7));
    o.tapeSoundRule = core::TapeSoundRule(checkedIndex(m_option2Tape));

    o.ticketPreviewUsed = m_chkUseSeiriPrev->isChecked();
    o.ticketPluginPath = m_txtSeiriPlgDir->text();
    o.ticketDateMode = core::TicketDateMode(checkedIndex(m_option4));
    o.fixedTicketDate = m_label10->text();
}

void frmOption::applyEnablingRules()
{
    m_frame3->setEnabled(m_check1->isChecked());
    m_combo4[0]->setEnabled(m_check3[0]->isChecked());
    m_check3[4]->setEnabled(m_check3[0]->isChecked());
    m_combo4[1]->setEnabled(m_check3[1]->isChecked());
    m_combo4[2]->setEnabled(m_check3[2]->isChecked());
    m_combo4[4]->setEnabled(m_check3[3]->isChecked());
    m_combo4[3]->setEnabled(m_check3[3]->isChecked());
    const bool perMode = !m_option3[0]->isChecked();
    for (QGroupBox *frame : m_frame6) {
        frame->setEnabled(perMode);
        frame->setVisible(perMode);
    }
    const bool preview = m_chkUseSeiriPrev->isChecked();
    for (QGroupBox *frame : {m_frame10, m_frame7}) {
        frame->setEnabled(preview);
        frame->setVisible(preview);
    }
}

void frmOption::refreshPreviewDigit()
{
    m_degit1->setBackColor(m_command8[0]->colour());
    m_degit1->setBaseForeColor(m_command8[1]->colour());
    m_degit1->setDegitForeColor(m_command8[2]->colour());
}

void frmOption::SetProp()
{
    if (m_panel && m_controlPanel)
        settings::SetProp(m_options, *m_panel, *m_controlPanel);
}

int frmOption::applyBacklight()
{
    if (!m_controlPanel)
        return -1;
    const int index = m_controlPanel->backlightIndex();
    m_controlPanel->Option4_Click(backlightToApply(index));
    return index;
}

core::OptionInfo frmOption::GetOptionInfo() const
{
    return core::optionInfoOf(m_options);
}

std::optional<core::SettingsError> frmOption::SetOptionInfo(const core::OptionInfo &info)
{
    // Built widgets follow every step, so that what was applied before a refusal shows too; widgets
    // not yet built load all of it when they are.
    const auto follow = [this] {
        if (widgetsBuilt())
            loadWidgets();
    };
    const auto stop = [&follow](const std::optional<core::SettingsError> &error) {
        if (error)
            follow();
        return error;
    };
    core::applyFolderInfo(info.folder, m_options);
    if (auto e = stop(core::applyPanelInfo(info.panel, m_options)))
        return e;
    follow();
    applyBacklight();
    if (auto e = stop(core::applyDegitInfo(info.degit, m_options)))
        return e;
    follow(); // the preview digit takes the three colours
    for (auto apply :
         {+[](const core::OptionInfo &r, core::Options &o) { return core::applyChimeiInfo(r.chimei, o); },
          +[](const core::OptionInfo &r, core::Options &o) { return core::applySoundInfo(r.sound, o); },
          +[](const core::OptionInfo &r, core::Options &o) { return core::applyPreviewInfo(r.preview, o); }})
        if (auto e = stop(apply(info, m_options)))
            return e;
    follow();
    SetPlgin(m_options.ticketPluginPath); // what txtSeiriPlgDir shows
    return std::nullopt;
}

std::int32_t frmOption::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty() || !m_plginPage)
        return 0;
    return m_plginPage->SetPlgin(*this, strFileName);
}

void frmOption::showPlgin(const std::optional<QString> &notes, const QStringList &lines)
{
    if (widgetsBuilt()) {
        if (notes)
            m_txtPlginComment->setPlainText(*notes);
        m_list1->clear();
        m_list1->addItems(lines);
        return;
    }
    if (!m_keptPlgin)
        m_keptPlgin.emplace();
    if (notes)
        m_keptPlgin->notes = *notes;
    m_keptPlgin->lines = lines;
}

QString frmOption::GetPathString(const QString &)
{
    return m_library.Zt3FolderDlg(this, texts::kFolderPrompt);
}

void frmOption::GetBtnColor(ColourButton *objBtn)
{
    std::uint32_t colour = objBtn->colour();
    if (m_library.Zt3ChooseColor(this, colour, m_options.custColors) != 0)
        objBtn->setColour(colour);
}

std::vector<frmOption::PathField> frmOption::pathFields() const
{
    std::vector<PathField> fields;
    fields.push_back({m_text2[0], texts::kText2Names[0], m_options.fareFolder});
    fields.push_back({m_text2[1], texts::kText2Names[1], m_options.tapeFolder});
    for (std::size_t i = 0; i < 3; ++i)
        fields.push_back({m_txtSelectPanel[i], texts::kPanelPictureNames[i], m_options.panelPictureFiles[i]});
    for (const std::size_t i : {0, 1, 7, 8, 9, 10, 3, 4, 5, 6})
        fields.push_back({m_txtSelectSound[i], texts::kSoundNames[i], *core::soundPath(m_options, int(i))});
    fields.push_back({m_txtSeiriPlgDir, texts::kPlginName, m_options.ticketPluginPath});
    return fields;
}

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

void frmOption::Command4_Click()
{
    // The settings file would keep such a path as "?" and lose it at the next start.
    for (const PathField &field : pathFields()) {
        const QString path = field.edit->text();
        if (path == field.stored || acceptPath(field.name, path))
            continue;
        for (int page = 0; page < m_pages->count(); ++page)
            if (m_pages->widget(page)->isAncestorOf(field.edit)) {
                m_option1[std::size_t(page)]->setChecked(true);
                m_pages->setCurrentIndex(page);
            }
        field.edit->setFocus();
        field.edit->selectAll();
        return;
    }
    storeWidgets();
    SetProp();
    accept();
}

void frmOption::Command3_Click(int index)
{
    const QString folder = GetPathString(QString());
    if (!folder.isEmpty() && acceptPath(texts::kText2Names[std::size_t(index)], folder))
        m_text2[std::size_t(index)]->setText(folder);
}

void frmOption::Command8_Click(int index)
{
    GetBtnColor(m_command8[std::size_t(index)]);
    refreshPreviewDigit();
}

void frmOption::cmdSelectSound_Click(int index)
{
    const QString file = m_library.Zt3FileDlg(this, 0, texts::kSoundFilter, QString(), texts::kSoundTitle);
    if (!file.isEmpty() && acceptPath(texts::kSoundNames[std::size_t(index)], file))
        m_txtSelectSound[std::size_t(index)]->setText(file);
}

void frmOption::Command6_Click(int index)
{
    const QString file =
        m_library.Zt3FileDlg(this, 0, texts::kPictureFilter, QString(), texts::kPictureTitle);
    if (!file.isEmpty() && acceptPath(texts::kPanelPictureNames[std::size_t(index)], file))
        m_txtSelectPanel[std::size_t(index)]->setText(file);
}

void frmOption::Command7_Click()
{
    platform::DateRecord date;
    if (m_library.Call_dlg111(this, date) == 0)
        return;
    m_label10->setText(QString::number(date.year) % u'/' %
                       QString::number(date.month).rightJustified(2, u'0') % u'/' %
                       QString::number(date.day).rightJustified(2, u'0'));
}

void frmOption::Command10_Click(int index)
{
    openDataFolder(m_text2[std::size_t(index)]->text(), m_openUrl);
}

namespace {

// The reasons go to the standard error too, where an author starting K27 from a terminal reads them.
void reportRefusal(const QString &path, const QString &reason)
{
    QByteArray text;
    for (const QString &line : reason.split(u'\n', Qt::SkipEmptyParts))
        text += QCoreApplication::applicationName().toLocal8Bit() + ": " + QFile::encodeName(path) + ": " +
                line.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void frmOption::Command1_Click()
{
    const QString file = m_library.Zt3FileDlg(this, 0, texts::kPlginFilter, QString(), texts::kPlginTitle);
    if (file.isEmpty() || !acceptPath(texts::kPlginName, file))
        return;
    if (m_plginPage)
        m_plginPage->clearCompanyList();
    if (SetPlgin(file) != 0) {
        m_txtSeiriPlgDir->setText(file);
        return;
    }
    core::Message message;
    message.text = texts::kPlginLoadError;
    message.title = texts::kPlginLoadErrorTitle;
    message.icon = core::Message::Icon::Critical;
    // The fixed text says only that the file was refused; its author needs to know why.
    message.detail = m_plginPage ? m_plginPage->refusal(file) : QString();
    reportRefusal(file, message.detail);
    m_messenger.show(message);
}

void frmOption::Command11_Click()
{
    m_txtSeiriPlgDir->clear();
    m_list1->clear();
    m_txtPlginComment->clear();
}

void frmOption::reject()
{
}

void frmOption::setVisible(bool visible)
{
    if (visible)
        ensureWidgets();
    QDialog::setVisible(visible);
}

void frmOption::showEvent(QShowEvent *event)
{
    loadWidgets();
    QDialog::showEvent(event);
}

void frmOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

} // namespace settings
