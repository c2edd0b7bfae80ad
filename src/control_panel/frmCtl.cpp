#include "control_panel/frmCtl.h"
#include "core/files/ProgramFolder.h"

#include "control_panel/CaptionFrame.h"
#include "control_panel/CommandButton.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/DigitList.h"
#include "control_panel/KeypadLayout.h"
#include "control_panel/OperatorAction.h"
#include "control_panel/PreviewPicture.h"
#include "controls/DesignedNames.h"
#include "core/units/Twips.h"
#include "platform/BgrColour.h"
#include "platform/CompanionLibrary.h"
#include "platform/TicketPluginLibrary.h"
#include "platform/WindowFrame.h"
#include "platform/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QVersionNumber>
#include <QWindow>

#include <utility>

namespace control_panel {

namespace {

using controls::designedName;
using controls::named;

using core::fromTwips;
using core::toTwips;
using platform::toQColor;

// Designed point sizes at 96 dots per inch, so the layout in pixels holds on any screen. The
// installed faces that stand in for the designed one are named directly: a face that is not
// installed costs the font system a search through every font for its fallbacks.
QFont vbFont(const QString &family, qreal points, bool bold = false)
{
    QFont font;
    const QStringList standIns = QFont::substitutes(family);
    font.setFamilies(standIns.isEmpty() ? QStringList{family} : standIns);
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

const QColor kBlack = toQColor(0x00000000);
const QColor kWhite = toQColor(0x00FFFFFF);
const QColor kYellow = toQColor(0x0000FFFF);
const QColor kKeyGrey = toQColor(0x00E0E0E0);
const QColor kTapeGrey = toQColor(0x00969696);
const QColor kOrange = toQColor(0x000080FF);
const QColor kLightOrange = toQColor(0x0080C0FF);
const QColor kDarkBlue = toQColor(0x00800000);
const QColor kPaleYellow = toQColor(0x00C0FFFF);

// Keyboard operation for what is used at every stop. Function keys only: digits, letters, arrows,
// Page Up/Down, Home/End and Space belong to the keypad and the digit lists (F4 opens a drop-down list).
const QKeySequence kKeyDataBack(Qt::Key_F2);
const QKeySequence kKeyDataNext(Qt::Key_F3);
const QKeySequence kKeyClear(Qt::Key_F8);
const QKeySequence kKeyTapeBack(Qt::Key_F5);
const QKeySequence kKeyTapeNext(Qt::Key_F6);
const QKeySequence kKeyTapeStop(Qt::Key_F7);
const std::array<QKeySequence, 3> kKeyBacklight{QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F10),
                                                QKeySequence(Qt::Key_F11)};

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                  const QColor &textColour, const QColor &background = QColor())
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, textColour);
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(p);
    return label;
}

// A label's single border: a sunken edge that shows on the black window.
void singleBorder(QLabel *label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    QPalette p = label->palette();
    p.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Light, kWhite);
    label->setPalette(p);
}

QString withShortcut(const QString &tip, const QKeySequence &key)
{
    return tip % texts::kShortcutLead % key.toString(QKeySequence::NativeText) % texts::kShortcutTail;
}

QString defaultBaseName()
{
    return core::files::programLocation().baseName;
}

} // namespace

frmCtl::frmCtl(ControlPanelServices services, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_s(std::move(services)), m_operator(m_s.operatorInterface)
{
    platform::askDesignedFrame(this, platform::DesignedFrame::TitleAndClose);
    if (m_s.baseName.isEmpty())
        m_s.baseName = defaultBaseName();
    if (m_s.version.isEmpty())
        m_s.version = QStringLiteral(K27_VERSION_TEXT);
    if (!m_s.endProgram)
        m_s.endProgram = [] { QCoreApplication::exit(0); };

    setObjectName(QStringLiteral("frmCtl"));
    setAccessibleName(texts::kCaption);
    setAccessibleDescription(objectName());
    setWindowTitle(texts::kCaption);
    setFont(vbFont(kPGothic, 9));
    QPalette p = palette();
    p.setColor(QPalette::Window, kBlack);
    setPalette(p);
    setAutoFillBackground(true);

    buildEntryFrames();
    buildRightSide();
    buildPreview();
    installShortcuts();
    applyWidth(false);

    m_operator.attachTicketPreview(this);
    connect(&m_operator, &core::Operator::steppingEnabledChanged, this, &frmCtl::showStepping);
    connect(&m_operator, &core::Operator::displayClearedChanged, this, &frmCtl::showDisplayCleared);
    connect(&m_operator, &core::Operator::backlightChanged, this, &frmCtl::showBacklight);
    connect(&m_operator, &core::Operator::scrollChanged, this, &frmCtl::showScroll);
    connect(&m_operator, &core::Operator::lateNightChanged, m_check2, [this](bool on) {
        const QSignalBlocker quiet(m_check2);
        m_check2->setChecked(on);
    });
}

frmCtl::~frmCtl()
{
    m_operator.attachTicketPreview(nullptr);
}

// Frame1(1), the keypad, in front of Frame1(0), the digit lists, at the same place.
void frmCtl::buildEntryFrames()
{
    for (int i = 0; i < 2; ++i) {
        m_frame1[i] = named(new CaptionFrame(QString(), kBlack, kWhite, this), designedName(u"Frame1", i));
        m_frame1[i]->setGeometry(fromTwips(30, -60, 1995, 2625));
        connect(m_frame1[i], &CaptionFrame::doubleClicked, this, [this, i] { Frame1_DblClick(i); });
    }

    // The list frame.
    QWidget *lists = m_frame1[0];
    auto *label5 =
        makeLabel(lists, QStringLiteral("Label5"), texts::kLabel5, fromTwips(225, 255, 1530, 375), kWhite);
    label5->setFont(vbFont(kPGothic, 14.25));
    label5->setAlignment(Qt::AlignCenter);
    makeLabel(lists, QStringLiteral("Label6"), texts::kLabel6, fromTwips(240, 705, 705, 240), kWhite, kBlack)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    makeLabel(lists, QStringLiteral("Label7"), texts::kLabel7, fromTwips(1425, 705, 360, 240), kWhite,
              kBlack);
    constexpr std::array<int, 5> kList2X{90, 285, 480, 675, 870};
    for (int i = 0; i < 5; ++i) {
        m_list2[i] = named(new DigitList(lists), designedName(u"List2", i));
        m_list2[i]->setGeometry(fromTwips(kList2X[i], 915, 465, 315));
        m_list2[i]->setFont(vbFont(kGothic, 12.75));
        m_list2[i]->setAccessibleName(texts::kDigitListName.arg(texts::kKeyRoute).arg(i + 1));
        connect(m_list2[i], &DigitList::Click, this, operatorAction(m_list2[i], [this] { List2_Click(); }));
    }
    auto *picture1 = named(new QWidget(lists), QStringLiteral("Picture1"));
    picture1->setGeometry(fromTwips(1065, 825, 165, 465));
    QPalette black = picture1->palette();
    black.setColor(QPalette::Window, kBlack);
    picture1->setPalette(black);
    picture1->setAutoFillBackground(true);
    constexpr std::array<int, 3> kList3X{1230, 1470, 1710};
    for (int i = 0; i < 3; ++i) {
        m_list3[i] = named(new DigitList(lists), designedName(u"List3", i));
        m_list3[i]->setGeometry(fromTwips(kList3X[i], 915, 225, 315));
        m_list3[i]->setFont(vbFont(kGothic, 12.75));
        m_list3[i]->setAccessibleName(texts::kDigitListName.arg(texts::kKeySection).arg(i + 1));
        connect(m_list3[i], &DigitList::Click, this, operatorAction(m_list3[i], [this] { List3_Click(); }));
    }
    m_command1[0] = named(new CommandButton(texts::kReset, lists), QStringLiteral("Command1(0)"));
    m_command1[0]->setGeometry(fromTwips(105, 1455, 1845, 315));
    connect(m_command1[0], &QPushButton::clicked, this,
            operatorAction(m_command1[0], [this] { Command1_Click(0); }));

    // The keypad frame. Label9 lies behind the read-outs, so it is made first.
    QWidget *keypad = m_frame1[1];
    auto *label9 =
        makeLabel(keypad, QStringLiteral("Label9"), QString(), fromTwips(255, 165, 1545, 330), kWhite);
    singleBorder(label9);
    const QFont readOut = vbFont(kGothic, 14.25);
    m_label2[0] =
        makeLabel(keypad, QStringLiteral("Label2(0)"), QString(), fromTwips(225, 180, 810, 315), kOrange);
    m_label2[1] = makeLabel(keypad, QStringLiteral("Label2(1)"), texts::kSeparator,
                            fromTwips(1125, 180, 150, 150), kOrange, kBlack);
    m_label2[2] =
        makeLabel(keypad, QStringLiteral("Label2(2)"), QString(), fromTwips(1290, 180, 465, 270), kOrange);
    for (QLabel *label : m_label2)
        label->setFont(readOut);
    m_label2[0]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_label2[2]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The separator's box is smaller than its font: centred, the stroke stays inside it.
    m_label2[1]->setAlignment(Qt::AlignCenter);

    for (int k = 0; k < 12; ++k) {
        const QString caption =
            k < 10 ? QString::number(k) : (k == 10 ? texts::kKeyRoute : texts::kKeySection);
        auto *key = named(new CommandButton(caption, keypad), designedName(u"CommandButton1", k));
        const KeypadKey &place = kKeypadKeys[std::size_t(k)];
        key->setGeometry(fromTwips(place.x, place.y, kKeypadKeyWidth, place.h));
        if (k < 10) {
            key->setColours(kKeyGrey, kBlack);
            key->setFont(vbFont(kPGothic, 15.75, true));
        } else {
            key->setColours(kYellow, kBlack);
            key->setFont(vbFont(kPGothic, 8.25));
        }
        key->setFocusPolicy(Qt::TabFocus);
        connect(key, &QPushButton::clicked, this,
                operatorAction(key, [this, k] { CommandButton1_Click(k); }));
        m_commandButton1[k] = key;
    }
    m_command1[1] = named(new CommandButton(texts::kReset, keypad), QStringLiteral("Command1(1)"));
    m_command1[1]->setGeometry(fromTwips(330, 2250, 1380, 315));
    connect(m_command1[1], &QPushButton::clicked, this,
            operatorAction(m_command1[1], [this] { Command1_Click(1); }));

    // BackFrameIndex 0: the list frame behind.
    Frame1_DblClick(0);
}

void frmCtl::buildRightSide()
{
    m_check1 = named(new CommandButton(texts::kCheck1, this), QStringLiteral("Check1"));
    m_check1->setCheckable(true);
    m_check1->setGeometry(fromTwips(2130, 75, 1275, 375));
    m_check1->setEnabled(false);
    connect(m_check1, &QPushButton::toggled, this,
            operatorToggle(m_check1, [this](bool ticked) { m_operator.setDisplayCleared(ticked); }));

    constexpr std::array<QRect, 2> kCommand2{QRect(2070, 495, 645, 750), QRect(2730, 495, 690, 750)};
    for (int i = 0; i < 2; ++i) {
        m_command2[i] = named(new CommandButton(texts::kCommand2[i], this), designedName(u"Command2", i));
        m_command2[i]->setGeometry(fromTwips(kCommand2[i]));
        m_command2[i]->setColours(kYellow, kBlack);
        m_command2[i]->setEnabled(false);
        connect(m_command2[i], &QPushButton::clicked, this, operatorAction(m_command2[i], [this, i] {
                    m_operator.step(i == 0 ? core::Direction::Back : core::Direction::Forward);
                }));
    }

    // The tape frame: disabled until the tape enables it, and from then on as the tape says.
    m_grpM_Tape = named(new CaptionFrame(texts::kTapeUnavailable, kTapeGrey, kYellow, this),
                        QStringLiteral("grpM_Tape"));
    m_grpM_Tape->setGeometry(fromTwips(2085, 1260, 1290, 1275));
    m_grpM_Tape->setEnabled(false);
    auto tapeButton = [this](const QString &caption, const QString &name, const QRect &place) {
        auto *button = named(new CommandButton(caption, m_grpM_Tape), name);
        button->setGeometry(place);
        button->setEnabled(false);
        return button;
    };
    // Back and forward side by side as on the data step, stop and adjust below them.
    m_cmdTapeBack = tapeButton(texts::kTapeBack, QStringLiteral("cmdTapeBack"), QRect(5, 16, 37, 31));
    m_cmdTapeNext = tapeButton(texts::kTapeNext, QStringLiteral("cmdTapeNext"), QRect(44, 16, 37, 31));
    m_cmdTapeStop = tapeButton(texts::kTapeStop, QStringLiteral("cmdTapeStop"), QRect(5, 50, 37, 30));
    m_cmdTapeSet = tapeButton(texts::kTapeSet, QStringLiteral("cmdTapeSet"), QRect(44, 50, 37, 30));
    connect(&m_s.tape, &core::TapePlayer::frameChanged, this, &frmCtl::showTapeFrame);
    connect(&m_s.tape, &core::TapePlayer::buttonsEnabledChanged, this, &frmCtl::setTapeButtonsEnabled);
    connect(m_cmdTapeBack, &QPushButton::clicked, this,
            operatorAction(m_cmdTapeBack, [this] { m_operator.announce(core::Direction::Back); }));
    connect(m_cmdTapeNext, &QPushButton::clicked, this,
            operatorAction(m_cmdTapeNext, [this] { m_operator.announce(core::Direction::Forward); }));
    connect(m_cmdTapeStop, &QPushButton::clicked, this,
            operatorAction(m_cmdTapeStop, [this] { m_operator.stopAnnouncement(); }));
    connect(m_cmdTapeSet, &QPushButton::clicked, this,
            operatorAction(m_cmdTapeSet, [this] { m_s.tape.ShowTapeAdjust(this); }));

    // Backlight.
    auto *frame2 = named(new CaptionFrame(texts::kFrame2, kBlack, kWhite, this), QStringLiteral("Frame2"));
    frame2->setGeometry(fromTwips(3465, 60, 1695, 720));
    const std::array<QColor, 3> kOption4Text{kBlack, toQColor(0x000000FF), toQColor(0x00FF0000)};
    for (int i = 0; i < 3; ++i) {
        m_option4[i] = named(new CommandButton(texts::kOption4[i], frame2), designedName(u"Option4", i));
        m_option4[i]->setCheckable(true);
        m_option4[i]->setAutoExclusive(true);
        m_option4[i]->setGeometry(5 + 35 * i, 17, 33, 26);
        m_option4[i]->setColours(QColor(), kOption4Text[i]);
    }
    showBacklight(m_operator.backlight());
    // On the state change, not the click: an assistive tool's "Toggle" selects without clicking. A
    // selection a modal dialog blocks goes back to the mode the operator holds.
    for (int i = 0; i < 3; ++i)
        connect(m_option4[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            if (blockedByModal(m_option4[i])) {
                showBacklight(m_operator.backlight());
                return;
            }
            core::InputHold::run([this, i] { m_operator.setBacklight(core::Backlight(i)); });
        });

    // Scroll settings and the late-night switch.
    m_frame6 = named(new CaptionFrame(QString(), kBlack, kWhite, this), QStringLiteral("Frame6"));
    m_frame6->setGeometry(fromTwips(3450, 780, 1725, 1410));
    constexpr std::array<QPoint, 2> kLabel3At{QPoint(60, 150), QPoint(60, 645)};
    constexpr std::array<QRect, 2> kScroll{QRect(120, 405, 1440, 180), QRect(135, 900, 1410, 180)};
    constexpr std::array<QPoint, 2> kLabel1At{QPoint(1050, 135), QPoint(1050, 615)};
    for (int i = 0; i < 2; ++i) {
        auto *label3 = makeLabel(m_frame6, designedName(u"Label3", i), texts::kLabel3[i],
                                 QRect(fromTwips(kLabel3At[i]), QSize()), kWhite);
        label3->setAlignment(Qt::AlignCenter);
        label3->adjustSize();

        m_label1[i] =
            makeLabel(m_frame6, designedName(u"Label1", i), texts::kLabel1[i],
                      fromTwips(kLabel1At[i].x(), kLabel1At[i].y(), 570, 240), kLightOrange, kBlack);
        m_label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        singleBorder(m_label1[i]);

        // The left end is the larger value: moving the thumb to the right lowers it.
        m_hScroll1[i] = named(new QScrollBar(Qt::Horizontal, m_frame6), designedName(u"HScroll1", i));
        m_hScroll1[i]->setGeometry(fromTwips(kScroll[i]));
        m_hScroll1[i]->setRange(core::kHScroll1Range[i].min, core::kHScroll1Range[i].max);
        m_hScroll1[i]->setInvertedAppearance(true);
        m_hScroll1[i]->setSingleStep(1);
        m_hScroll1[i]->setPageStep(1);
        m_hScroll1[i]->setValue(core::kHScroll1Range[i].min);
        m_hScroll1[i]->setAccessibleName(texts::kLabel3[i]);
        m_hScroll1[i]->setFocusPolicy(Qt::StrongFocus); // the arrow keys move it once Tab is there
        connect(m_hScroll1[i], &QScrollBar::valueChanged, this, [this, i] { HScroll1_Change(i); });
    }
    m_check2 = named(new QCheckBox(texts::kCheck2, m_frame6), QStringLiteral("Check2"));
    m_check2->setGeometry(fromTwips(105, 1125, 1515, 270));
    QPalette check2 = m_check2->palette();
    check2.setColor(QPalette::Window, kDarkBlue);
    check2.setColor(QPalette::Button, kDarkBlue); // a check box fills its background with this role
    check2.setColor(QPalette::WindowText, kPaleYellow);
    check2.setColor(QPalette::Disabled, QPalette::WindowText, kPaleYellow.darker(150));
    m_check2->setPalette(check2);
    m_check2->setAutoFillBackground(true);
    m_check2->setChecked(m_operator.lateNight());
    connect(m_check2, &QCheckBox::toggled, this,
            operatorToggle(m_check2, [this](bool ticked) { m_operator.setLateNight(ticked); }));

    auto *command4 = named(new CommandButton(texts::kCommand4, this), QStringLiteral("Command4"));
    command4->setGeometry(fromTwips(3450, 2250, 840, 300));
    connect(command4, &QPushButton::clicked, this, operatorAction(command4, [this] { Command4_Click(); }));
    auto *command8 = named(new CommandButton(texts::kCommand8, this), QStringLiteral("Command8"));
    command8->setGeometry(fromTwips(4290, 2250, 870, 300));
    connect(command8, &QPushButton::clicked, this, operatorAction(command8, [this] { Command8_Click(); }));
}

void frmCtl::buildPreview()
{
    m_check4 = named(new CommandButton(texts::kPreviewClosed, this), QStringLiteral("Check4"));
    m_check4->setCheckable(true);
    m_check4->setGeometry(fromTwips(4935, 45, 330, 300));
    m_check4->setToolTip(texts::kPreviewOpenTip);
    connect(m_check4, &QPushButton::toggled, this, &frmCtl::Check4_Click);

    auto *label4 =
        makeLabel(this, QStringLiteral("Label4"), texts::kLabel4, fromTwips(5370, 135, 1350, 225), kWhite);
    label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_picSeirikenPrev = named(new PreviewPicture(this), QStringLiteral("picSeirikenPrev"));
    m_picSeirikenPrev->move(fromTwips(QPoint(5415, 390)));
    m_picSeirikenPrev->setPictureSize(QSize(fromTwips(3300), fromTwips(1395)));
    connect(m_picSeirikenPrev, &PreviewPicture::contextRequested, this, &frmCtl::picSeirikenPrev_MouseDown);

    m_combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    m_combo1->move(fromTwips(QPoint(5430, 2160)));
    m_combo1->resize(fromTwips(3000), m_combo1->sizeHint().height());
    m_combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo1->setAccessibleName(texts::kCombo1Name);

    m_mnuHide = named(new QMenu(this), QStringLiteral("MnuHide"));
    QAction *copy = m_mnuHide->addAction(texts::kMnuHideCopy);
    copy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(copy, &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);
}

void frmCtl::installShortcuts()
{
    // A window shortcut and a plain click rather than the button's own shortcut, which (like an animated
    // click) hands the button the keyboard focus: a following Space would press it again.
    const auto shortcut = [this](QAbstractButton *button, const QKeySequence &key, const QString &tip) {
        auto *action = new QShortcut(key, this);
        action->setObjectName(button->objectName() + QStringLiteral("Key"));
        connect(action, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisibleTo(button->window()))
                button->click();
        });
        button->setToolTip(withShortcut(tip, key));
    };
    shortcut(m_command2[0], kKeyDataBack, texts::kTipCommand2Back);
    shortcut(m_command2[1], kKeyDataNext, texts::kTipCommand2Next);
    shortcut(m_check1, kKeyClear, texts::kTipCheck1);
    shortcut(m_cmdTapeBack, kKeyTapeBack, texts::kTipTapeBack);
    shortcut(m_cmdTapeNext, kKeyTapeNext, texts::kTipTapeNext);
    shortcut(m_cmdTapeStop, kKeyTapeStop, texts::kTipTapeStop);
    for (int i = 0; i < 3; ++i)
        shortcut(m_option4[i], kKeyBacklight[i], texts::kTipOption4[i]);
}

// --- Start-up and shut-down ---

void frmCtl::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does; a button lets it pass up to here.
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button && button->isEnabled()) {
        button->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCtl::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        // An owned window: off the task bar, where only the panel's caption stands.
        if (QWindow *owner = m_s.panel.ownerWindow(); owner && windowHandle())
            windowHandle()->setTransientParent(owner);
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmCtl::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_s.panel.setCaption(texts::kPanelCaptionPrefix + m_s.baseName);
    for (CommandButton *key : m_commandButton1)
        key->setMask(keypadShape());
    m_s.tape.InitTape();
}

QRegion frmCtl::keypadShape()
{
    // The region of the rounded rectangle (2,2)–(28,25), right and bottom edges excluded, whose
    // 2 × 2 corner ellipses take off the corner pixel each.
    QRegion shape(2, 2, 26, 23);
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        shape -= QRegion(corner.x(), corner.y(), 1, 1);
    return shape;
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    const core::Answer answer = m_s.messenger.show(core::Message{.text = texts::kCloseQuestion,
                                                                 .title = texts::kCloseTitle,
                                                                 .icon = core::Message::Icon::Question,
                                                                 .buttons = core::Message::Buttons::YesNo});
    if (answer != core::Answer::Yes) {
        event->ignore();
        return;
    }
    m_s.panel.SetChimei(QString());
    m_s.sound.CloseAllSnd();
    m_s.tape.ReleaseTape();
    if (m_s.SaveIni)
        m_s.SaveIni(*this);
    event->accept();
    m_s.endProgram();
}

// --- Route operation ---

void frmCtl::Command1_Click(int index)
{
    m_operator.setRoute(routeEntry(index), sectionEntry(index));
}

QString frmCtl::routeEntry(int index) const
{
    if (index == 1)
        return m_label2[0]->text();
    QString text;
    for (const DigitList *list : m_list2)
        text += list->selectedDigit();
    return text;
}

QString frmCtl::sectionEntry(int index) const
{
    if (index == 1)
        return m_label2[2]->text();
    QString text;
    for (const DigitList *list : m_list3)
        text += list->selectedDigit();
    return text;
}

// --- Route entry ---

void frmCtl::CommandButton1_Click(int k)
{
    m_s.sound.PlaySnd(m_s.options.keySound, core::channel::S1, false, 0);
    if (k <= 9) {
        QLabel *target = m_keyToRoute ? m_label2[0] : m_label2[2];
        const int limit = m_keyToRoute ? 5 : 3;
        if (target->text().size() >= limit)
            return;
        target->setText(target->text() + QString::number(k));
    } else if (k == 10) {
        m_keyToRoute = true;
        m_label2[0]->clear();
    } else {
        m_keyToRoute = false;
        m_label2[2]->clear();
    }
}

void frmCtl::List2_Click()
{
    m_s.sound.PlaySnd(m_s.options.keySound, core::channel::S1, false, 0);
}

void frmCtl::List3_Click()
{
    m_s.sound.PlaySnd(m_s.options.routeSettingSound, core::channel::S1, false, 0);
}

void frmCtl::Frame1_DblClick(int index)
{
    m_backFrameIndex = index;
    m_frame1[index]->lower();
    // Hidden as well as covered, so that its controls take no focus and assistive tools skip them.
    m_frame1[index]->hide();
    m_frame1[1 - index]->show();
}

// --- Display clear, scroll settings ---

void frmCtl::HScroll1_Change(int index)
{
    m_label1[index]->setText(QString::number(m_hScroll1[index]->value()));
    m_operator.setScroll(std::int16_t(m_hScroll1[0]->value()), std::int32_t(m_hScroll1[1]->value()));
}

// --- What the operator reports ---

// Stepping once a route has been set, except while the display is cleared; 表示消去 from then on.
void frmCtl::showStepping()
{
    m_command2[0]->setEnabled(m_operator.steppingEnabled());
    m_command2[1]->setEnabled(m_operator.steppingEnabled());
    m_check1->setEnabled(true);
}

// The entry frames and the scroll settings rest while the display is cleared; grpM_Tape follows
// the tape's own report.
void frmCtl::showDisplayCleared(bool cleared)
{
    {
        const QSignalBlocker quiet(m_check1);
        m_check1->setChecked(cleared);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_frame1[0], m_frame1[1], m_frame6})
        w->setEnabled(!cleared);
}

void frmCtl::showBacklight(core::Backlight mode)
{
    QAbstractButton *button = m_option4[std::size_t(mode)];
    const QSignalBlocker quiet(button);
    button->setChecked(true);
}

void frmCtl::showScroll(std::int16_t speed, std::int32_t pause)
{
    const std::array<int, 2> values{speed, pause};
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker quiet(m_hScroll1[i]);
        m_hScroll1[i]->setValue(values[i]);
        m_label1[i]->setText(QString::number(m_hScroll1[i]->value()));
    }
}

// --- Tape frame ---

void frmCtl::showTapeFrame(bool enabled, const QString &caption)
{
    m_grpM_Tape->setTitle(caption);
    m_grpM_Tape->setEnabled(enabled);
}

void frmCtl::setTapeButtonsEnabled(bool enabled)
{
    for (CommandButton *button : {m_cmdTapeNext, m_cmdTapeBack, m_cmdTapeStop, m_cmdTapeSet})
        button->setEnabled(enabled);
}

// --- Options and version ---

void frmCtl::Command4_Click()
{
    m_s.panel.setWindowEnabled(false);
    setEnabled(false);
    if (m_s.showOptionsDialog)
        m_s.showOptionsDialog();
    m_s.panel.setWindowEnabled(true);
    setEnabled(true);
    m_s.panel.SetChimei(QString());
    m_s.panel.SetChimei(m_operator.table().row(m_operator.route().StopIndex + 1).Name);
}

QString frmCtl::versionText(const QString &baseName, const QString &version, int year)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    const QString crlf = QStringLiteral("\r\n");
    return texts::kVersionModel % baseName % crlf                                                          //
           % texts::kVersionNumber % QString::number(number.majorVersion()) % u'.'                         //
           % QString::number(number.minorVersion()) % u'.' % QString::number(number.microVersion()) % crlf //
           % crlf                                                                                          //
           % texts::kVersionDistributor % crlf                                                             //
           % texts::kVersionDeveloper % QString::number(texts::kFirstYear) % u'-' % QString::number(year) %
           crlf;
}

void frmCtl::Command8_Click()
{
    const QString text = versionText(m_s.baseName, m_s.version, m_s.clock.now().date().year());
    m_s.panel.setWindowEnabled(false);
    m_s.library.Call_dlg110(this, 1, text);
    m_s.panel.setWindowEnabled(true);
}

// --- Persistence ---

core::CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    core::CtrlDataInfo info;
    info.BackFrameIndex = std::int16_t(m_backFrameIndex);
    info.HScroll1 = {m_hScroll1[0]->value(), m_hScroll1[1]->value()};
    info.Check2 = m_operator.lateNight() ? 1 : 0;
    info.Check4 = m_check4->isChecked() ? 1 : 0;
    const QPoint outer = platform::outerPosition(this);
    info.Left = toTwips(outer.x());
    info.Top = toTwips(outer.y());
    return info;
}

void frmCtl::SetCtrlDataInfo(const core::CtrlDataInfo &info)
{
    // Placed on the way out, after the preview may
    // have widened the window: a resize sends the window system the place the toolkit last knew, which
    // for a window not yet framed is not this one.
    const QPoint outer = fromTwips(QPoint(info.Left, info.Top));
    const auto place = qScopeGuard([this, outer] { platform::moveOuter(this, outer); });
    for (int i = 0; i < 2; ++i) {
        if (info.HScroll1[i] < m_hScroll1[i]->minimum() || info.HScroll1[i] > m_hScroll1[i]->maximum())
            return;
        m_hScroll1[i]->setValue(info.HScroll1[i]);
    }
    if (info.BackFrameIndex != 0 && info.BackFrameIndex != 1)
        return;
    m_backFrameIndex = info.BackFrameIndex;
    if (info.Check4 != 0 && info.Check4 != 1)
        return;
    m_check4->setChecked(info.Check4 == 1);
    if (info.Check2 != 0 && info.Check2 != 1)
        return;
    m_operator.setLateNight(info.Check2 == 1);
    Frame1_DblClick(m_backFrameIndex);
}

// --- Ticket preview ---

void frmCtl::Check4_Click(bool ticked)
{
    applyWidth(ticked);
    m_check4->setText(ticked ? texts::kPreviewOpen : texts::kPreviewClosed);
    m_check4->setToolTip(ticked ? texts::kPreviewHideTip : texts::kPreviewOpenTip);
}

void frmCtl::applyWidth(bool wide)
{
    const int outer = wide ? kWideWidth : kNarrowWidth;
    setFixedSize(fromTwips(outer - kBorderWidth), fromTwips(kClientHeight));
    // Widened to the right; to the left where the screen ends, and back to where it stood once narrow.
    if (wide)
        m_placeBeforeWidening = platform::moveOntoScreens(this);
    else if (const std::optional<QPoint> before = std::exchange(m_placeBeforeWidening, std::nullopt))
        platform::moveOuter(this, *before);
}

QString frmCtl::drawTicketPreview(const core::TicketPreview &ticket)
{
    const core::Options &o = m_s.options;
    m_picSeirikenPrev->Cls();
    if (!o.ticketPreviewUsed)
        return ticket.stop.Name;

    QString name = ticket.stop.Name;
    QString date = ticket.date; // the plug-in may write into it too; that is not used
    {
        QPainter dc(&m_picSeirikenPrev->picture());
        m_s.tickets.ZT4_DrawSeiriken(o.ticketPluginPath, dc, name, date, ticket.time, ticket.routeNo,
                                     ticket.stop.Column[0], ticket.row,
                                     std::int16_t(m_combo1->currentIndex()));
    }
    m_picSeirikenPrev->Refresh();
    return name;
}

void frmCtl::picSeirikenPrev_MouseDown(const QPoint &globalPos)
{
    m_mnuHide->popup(globalPos);
}

void frmCtl::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_picSeirikenPrev->picture());
}

// --- panel::ControlPanelHost ---

void frmCtl::setControlPanelEnabled(bool enabled)
{
    setEnabled(enabled);
}

QWidget *frmCtl::showControlPanel()
{
    show();
    return this;
}

} // namespace control_panel
