/*
 * Builds the operator's window and ties it to the operator interface in both directions. The
 * constructor creates the controls group by group, then the tab order and shortcuts that rely on
 * them, and last connects the operator's signals. A user's action goes from a control to
 * m_operator or the tape, and what they report comes back through the show methods, which block a
 * control's signals where setting it would otherwise send the same change out again. The first
 * show runs Form_Load once; a confirmed close releases sound and tape, saves the settings and ends
 * the program.
 */
#include "control_panel/frmCtl.h"
#include "core/files/ProgramFolder.h"

#include "control_panel/CaptionFrame.h"
#include "control_panel/CommandButton.h"
#include "control_panel/ControlPanelLook.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/OperatorAction.h"
#include "controls/DesignedNames.h"
#include "core/units/Twips.h"
#include "platform/CompanionLibrary.h"
#include "platform/WindowFrame.h"
#include "platform/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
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

// Keyboard operation for what is used at every stop. Function keys only: digits, letters, arrows,
// Page Up/Down, Home/End and Space belong to the keypad and the digit lists (F4 opens a drop-down list).
const QKeySequence kKeyDataBack(Qt::Key_F2);
const QKeySequence kKeyDataNext(Qt::Key_F3);
const QKeySequence kKeyClear(Qt::Key_F8);
const QKeySequence kKeyTapeBack(Qt::Key_F5);
const QKeySequence kKeyTapeNext(Qt::Key_F6);
const QKeySequence kKeyTapeStop(Qt::Key_F7);
// The position is the Option4 index and so the core::Backlight value: F9 selects mode 0, F10 mode
// 1 and F11 mode 2.
const std::array<QKeySequence, 3> kKeyBacklight{QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F10),
                                                QKeySequence(Qt::Key_F11)};

// Native text gives the key the name the user's platform uses for it, so the tip follows the key
// constants above if one of them is changed.
QString withShortcut(const QString &tip, const QKeySequence &key)
{
    return tip % texts::kShortcutLead % key.toString(QKeySequence::NativeText) % texts::kShortcutTail;
}

// Tab in the reading order of the layout, column by column: the entry frame in front (the keypad row by
// row), display clear, stepping and announcements, then the preview's toggle at the top right, the
// backlight, the scroll settings, options and version, and the preview beyond.
const std::initializer_list<std::initializer_list<QStringView>> kTabOrder = {
    {u"CommandButton1(7)", u"CommandButton1(8)", u"CommandButton1(9)"},
    {u"CommandButton1(4)", u"CommandButton1(5)", u"CommandButton1(6)"},
    {u"CommandButton1(1)", u"CommandButton1(2)", u"CommandButton1(3)"},
    {u"CommandButton1(0)", u"CommandButton1(10)", u"CommandButton1(11)"},
    {u"Command1(1)"},
    {u"List2(0)", u"List2(1)", u"List2(2)", u"List2(3)", u"List2(4)", u"List3(0)", u"List3(1)", u"List3(2)"},
    {u"Command1(0)"},
    {u"Check1"},
    {u"Command2(0)", u"Command2(1)"},
    {u"cmdTapeBack", u"cmdTapeNext"},
    {u"cmdTapeStop", u"cmdTapeSet"},
    {u"Check4"},
    {u"Option4(0)", u"Option4(1)", u"Option4(2)"},
    {u"HScroll1(0)"},
    {u"HScroll1(1)"},
    {u"Check2"},
    {u"Command4", u"Command8"},
    {u"Combo1"},
};

QString defaultBaseName()
{
    return core::files::programLocation().baseName;
}

} // namespace

// m_operator is bound from m_s, which works because m_s is declared before it in the class;
// members are initialised in the order of declaration. Both the services and the operator are held
// by reference and have to outlive the window.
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
    // closeEvent calls endProgram without testing it, and calling an empty std::function throws,
    // so a default is needed here. showOptionsDialog and SaveIni may stay empty, as they are
    // tested where they are used.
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

    // Built first, with the other groups following; the preview comes last of them and also fixes
    // the window's size. GetCtrlDataInfo and SetCtrlDataInfo use the keypad, the scroll bars and
    // the preview, so they need a fully constructed window.
    m_keypad = std::make_unique<KeypadEntry>(*this, m_operator, m_s.sound, m_s.options);
    buildDisplayAndStepping();
    buildTapeFrame();
    buildBacklight();
    buildScrollFrame();
    buildOptionsAndVersion();
    m_preview = std::make_unique<TicketPreviewSide>(*this, m_s.options, m_s.tickets);
    installShortcuts();
    // The tab order names controls by their object names, so it can only be chained once every
    // group, including the preview with Check4 and Combo1, has been built. A renamed control has
    // to be renamed in kTabOrder too.
    controls::chainTabStops(this, kTabOrder);

    m_operator.attachTicketPreview(m_preview.get());
    // Connected after building, because the show methods use the control pointers without testing
    // them for null.
    connect(&m_operator, &core::Operator::steppingEnabledChanged, this, &frmCtl::showStepping);
    connect(&m_operator, &core::Operator::displayClearedChanged, this, &frmCtl::showDisplayCleared);
    connect(&m_operator, &core::Operator::backlightChanged, this, &frmCtl::showBacklight);
    connect(&m_operator, &core::Operator::scrollChanged, this, &frmCtl::showScroll);
    connect(&m_operator, &core::Operator::lateNightChanged, m_lateNight, [this](bool on) {
        // Without the blocker, ticking the box would emit toggled and call setLateNight again for
        // a change the operator has just reported.
        const QSignalBlocker quiet(m_lateNight);
        m_lateNight->setChecked(on);
    });
}

frmCtl::~frmCtl()
{
    // The operator holds a pointer to the preview, which dies with the members right after this
    // body. Detaching first keeps the operator from drawing into a destroyed object.
    m_operator.attachTicketPreview(nullptr);
}

// --- Building the frames right of the route entry ---

void frmCtl::buildDisplayAndStepping()
{
    m_displayClear = named(new CommandButton(texts::kCheck1, this), QStringLiteral("Check1"));
    m_displayClear->setCheckable(true);
    m_displayClear->setGeometry(fromTwips(2130, 75, 1275, 375));
    // Stays off until showStepping enables it at the operator's first report.
    m_displayClear->setEnabled(false);
    connect(m_displayClear, &QPushButton::toggled, this,
            operatorToggle(m_displayClear, [this](bool ticked) { m_operator.setDisplayCleared(ticked); }));

    // Index 0 is back and index 1 forward, here as in the captions, in m_stepButtons and in the
    // direction passed to step().
    constexpr std::array<QRect, 2> kStepPlaces{QRect(2070, 495, 645, 750), QRect(2730, 495, 690, 750)};
    for (int i = 0; i < 2; ++i) {
        CommandButton *step =
            named(new CommandButton(texts::kCommand2[i], this), designedName(u"Command2", i));
        step->setGeometry(fromTwips(kStepPlaces[i]));
        step->setColours(kYellow, kBlack);
        step->setEnabled(false);
        connect(step, &QPushButton::clicked, this, operatorAction(step, [this, i] {
                    m_operator.step(i == 0 ? core::Direction::Back : core::Direction::Forward);
                }));
        m_stepButtons[i] = step;
    }
}

// The tape frame: disabled until the tape enables it, and from then on as the tape says.
void frmCtl::buildTapeFrame()
{
    m_tapeFrame = named(new CaptionFrame(texts::kTapeUnavailable, kTapeGrey, kYellow, this),
                        QStringLiteral("grpM_Tape"));
    m_tapeFrame->setGeometry(fromTwips(2085, 1260, 1290, 1275));
    m_tapeFrame->setEnabled(false);
    // A tape button has its own enabled state besides the frame's. Qt lets a child work only if
    // its parent is enabled too, so a button reacts only after both showTapeFrame and
    // setTapeButtonsEnabled have switched it on.
    auto tapeButton = [this](const QString &caption, const QString &name, const QRect &place) {
        auto *button = named(new CommandButton(caption, m_tapeFrame), name);
        button->setGeometry(place);
        button->setEnabled(false);
        return button;
    };
    // Back and forward side by side as on the data step, stop and adjust below them.
    m_tapeBack = tapeButton(texts::kTapeBack, QStringLiteral("cmdTapeBack"), QRect(5, 16, 37, 31));
    m_tapeNext = tapeButton(texts::kTapeNext, QStringLiteral("cmdTapeNext"), QRect(44, 16, 37, 31));
    m_tapeStop = tapeButton(texts::kTapeStop, QStringLiteral("cmdTapeStop"), QRect(5, 50, 37, 30));
    m_tapeAdjust = tapeButton(texts::kTapeSet, QStringLiteral("cmdTapeSet"), QRect(44, 50, 37, 30));
    // Connected once all four buttons exist, since setTapeButtonsEnabled goes through every one of
    // them.
    connect(&m_s.tape, &core::TapePlayer::frameChanged, this, &frmCtl::showTapeFrame);
    connect(&m_s.tape, &core::TapePlayer::buttonsEnabledChanged, this, &frmCtl::setTapeButtonsEnabled);
    connect(m_tapeBack, &QPushButton::clicked, this,
            operatorAction(m_tapeBack, [this] { m_operator.announce(core::Direction::Back); }));
    connect(m_tapeNext, &QPushButton::clicked, this,
            operatorAction(m_tapeNext, [this] { m_operator.announce(core::Direction::Forward); }));
    connect(m_tapeStop, &QPushButton::clicked, this,
            operatorAction(m_tapeStop, [this] { m_operator.stopAnnouncement(); }));
    connect(m_tapeAdjust, &QPushButton::clicked, this,
            operatorAction(m_tapeAdjust, [this] { m_s.tape.ShowTapeAdjust(this); }));
}

void frmCtl::buildBacklight()
{
    auto *frame2 = named(new CaptionFrame(texts::kFrame2, kBlack, kWhite, this), QStringLiteral("Frame2"));
    frame2->setGeometry(fromTwips(3465, 60, 1695, 720));
    const std::array<QColor, 3> kTextColours{kBlack, toQColor(0x000000FF), toQColor(0x00FF0000)};
    for (int i = 0; i < 3; ++i) {
        CommandButton *mode =
            named(new CommandButton(texts::kOption4[i], frame2), designedName(u"Option4", i));
        mode->setCheckable(true);
        // Buttons under the same parent exclude each other, so the three modes need no button
        // group, but they must all stay direct children of frame2.
        mode->setAutoExclusive(true);
        // Pixels within the frame: the left edges are 5, 40 and 75, which leaves 2 pixels between
        // buttons 33 wide.
        mode->setGeometry(5 + 35 * i, 17, 33, 26);
        mode->setColours(QColor(), kTextColours[i]);
        m_backlightButtons[i] = mode;
    }
    // Shows the operator's present mode before the handlers are connected, so that opening the
    // window does not set the backlight.
    showBacklight(m_operator.backlight());
    // On the state change, not the click: an assistive tool's "Toggle" selects without clicking. A
    // selection a modal dialog blocks goes back to the mode the operator holds.
    for (int i = 0; i < 3; ++i)
        connect(m_backlightButtons[i], &QPushButton::toggled, this, [this, i](bool on) {
            // One change of mode makes two toggled signals, the old button going off and the new
            // one going on. Only the second is a selection; without this test the mode being left
            // would be set again.
            if (!on)
                return;
            if (blockedByModal(m_backlightButtons[i])) {
                showBacklight(m_operator.backlight());
                return;
            }
            // The loop index becomes the mode directly, so the order of the buttons must match the
            // values of core::Backlight.
            core::InputHold::run([this, i] { m_operator.setBacklight(core::Backlight(i)); });
        });
}

// Scroll settings and the late-night switch.
void frmCtl::buildScrollFrame()
{
    m_scrollFrame = named(new CaptionFrame(QString(), kBlack, kWhite, this), QStringLiteral("Frame6"));
    m_scrollFrame->setGeometry(fromTwips(3450, 780, 1725, 1410));
    constexpr std::array<QPoint, 2> kLabel3At{QPoint(60, 150), QPoint(60, 645)};
    constexpr std::array<QRect, 2> kScroll{QRect(120, 405, 1440, 180), QRect(135, 900, 1410, 180)};
    constexpr std::array<QPoint, 2> kLabel1At{QPoint(1050, 135), QPoint(1050, 615)};
    for (int i = 0; i < 2; ++i) {
        auto *label3 = makeLabel(m_scrollFrame, designedName(u"Label3", i), texts::kLabel3[i],
                                 QRect(fromTwips(kLabel3At[i]), QSize()), kWhite);
        label3->setAlignment(Qt::AlignCenter);
        label3->adjustSize();

        m_scrollValues[i] =
            makeLabel(m_scrollFrame, designedName(u"Label1", i), texts::kLabel1[i],
                      fromTwips(kLabel1At[i].x(), kLabel1At[i].y(), 570, 240), kLightOrange, kBlack);
        m_scrollValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        singleBorder(m_scrollValues[i]);

        // The left end is the larger value: moving the thumb to the right lowers it.
        QScrollBar *bar = named(new QScrollBar(Qt::Horizontal, m_scrollFrame), designedName(u"HScroll1", i));
        bar->setGeometry(fromTwips(kScroll[i]));
        bar->setRange(core::kHScroll1Range[i].min, core::kHScroll1Range[i].max);
        bar->setInvertedAppearance(true);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // Range and value are set before valueChanged is connected. scrollMoved reads both bars,
        // and while the first one is being built the second pointer is still null.
        bar->setValue(core::kHScroll1Range[i].min);
        bar->setAccessibleName(texts::kLabel3[i]);
        bar->setFocusPolicy(Qt::StrongFocus); // the arrow keys move it once Tab is there
        m_scrollBars[i] = bar;
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { scrollMoved(i); });
    }
    m_lateNight = named(new QCheckBox(texts::kCheck2, m_scrollFrame), QStringLiteral("Check2"));
    m_lateNight->setGeometry(fromTwips(105, 1125, 1515, 270));
    QPalette lateNight = m_lateNight->palette();
    lateNight.setColor(QPalette::Window, kDarkBlue);
    lateNight.setColor(QPalette::Button, kDarkBlue); // a check box fills its background with this role
    lateNight.setColor(QPalette::WindowText, kPaleYellow);
    lateNight.setColor(QPalette::Disabled, QPalette::WindowText, kPaleYellow.darker(150));
    m_lateNight->setPalette(lateNight);
    m_lateNight->setAutoFillBackground(true);
    // Set before the connection below, so taking over the operator's state is not reported back to
    // it as a change.
    m_lateNight->setChecked(m_operator.lateNight());
    connect(m_lateNight, &QCheckBox::toggled, this,
            operatorToggle(m_lateNight, [this](bool ticked) { m_operator.setLateNight(ticked); }));
}

void frmCtl::buildOptionsAndVersion()
{
    auto *options = named(new CommandButton(texts::kCommand4, this), QStringLiteral("Command4"));
    options->setGeometry(fromTwips(3450, 2250, 840, 300));
    connect(options, &QPushButton::clicked, this, operatorAction(options, [this] { openOptions(); }));
    auto *version = named(new CommandButton(texts::kCommand8, this), QStringLiteral("Command8"));
    version->setGeometry(fromTwips(4290, 2250, 870, 300));
    connect(version, &QPushButton::clicked, this, operatorAction(version, [this] { showVersion(); }));
}

void frmCtl::installShortcuts()
{
    // A window shortcut and a plain click rather than the button's own shortcut, which (like an animated
    // click) hands the button the keyboard focus: a following Space would press it again.
    const auto shortcut = [this](QAbstractButton *button, const QKeySequence &key, const QString &tip) {
        auto *action = new QShortcut(key, this);
        action->setObjectName(button->objectName() + QStringLiteral("Key"));
        // The key does just what a click would, so a button that is disabled, by itself or through
        // its frame, ignores it. For the checkable Check1 each press of F8 therefore switches the
        // display clear on or off in turn.
        connect(action, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisibleTo(button->window()))
                button->click();
        });
        button->setToolTip(withShortcut(tip, key));
    };
    shortcut(m_stepButtons[0], kKeyDataBack, texts::kTipCommand2Back);
    shortcut(m_stepButtons[1], kKeyDataNext, texts::kTipCommand2Next);
    shortcut(m_displayClear, kKeyClear, texts::kTipCheck1);
    shortcut(m_tapeBack, kKeyTapeBack, texts::kTipTapeBack);
    shortcut(m_tapeNext, kKeyTapeNext, texts::kTipTapeNext);
    shortcut(m_tapeStop, kKeyTapeStop, texts::kTipTapeStop);
    for (int i = 0; i < 3; ++i)
        shortcut(m_backlightButtons[i], kKeyBacklight[i], texts::kTipOption4[i]);
}

// --- Start-up and shut-down ---

void frmCtl::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does; a button lets it pass up to here.
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    // Only Return and Enter on an enabled button are taken here; every other key goes on to the
    // base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button && button->isEnabled()) {
        button->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCtl::showEvent(QShowEvent *event)
{
    // The window handle exists by the time of the show event, which is why the owner is set here
    // and not in the constructor. Later shows skip both steps.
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
    // Set before the work below, so that a call arriving while the load is still running returns
    // at once and InitTape is not started twice.
    m_loaded = true;
    m_s.panel.setCaption(texts::kPanelCaptionPrefix + m_s.baseName);
    m_keypad->shapeKeys();
    m_s.tape.InitTape();
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    const core::Answer answer = m_s.messenger.show(core::Message{.text = texts::kCloseQuestion,
                                                                 .title = texts::kCloseTitle,
                                                                 .icon = core::Message::Icon::Question,
                                                                 .buttons = core::Message::Buttons::YesNo});
    // Anything but a clear Yes keeps the window open, and nothing has been released by then.
    if (answer != core::Answer::Yes) {
        event->ignore();
        return;
    }
    m_s.panel.SetChimei(QString());
    m_s.sound.CloseAllSnd();
    m_s.tape.ReleaseTape();
    // The settings are written while the window and its controls still exist, because the target
    // passed here reads its values from them. endProgram has to come last, after the file is
    // written.
    if (m_s.SaveIni)
        m_s.SaveIni(*this);
    event->accept();
    m_s.endProgram();
}

// --- Scroll settings ---

void frmCtl::scrollMoved(int index)
{
    m_scrollValues[index]->setText(QString::number(m_scrollBars[index]->value()));
    // setScroll takes speed and interval as a pair, so both bars are read whichever one moved.
    m_operator.setScroll(std::int16_t(m_scrollBars[0]->value()), std::int32_t(m_scrollBars[1]->value()));
}

// --- What the operator reports ---

// Stepping once a route has been set, except while the display is cleared; 表示消去 from then on.
void frmCtl::showStepping()
{
    for (CommandButton *step : m_stepButtons)
        step->setEnabled(m_operator.steppingEnabled());
    // Nothing in this class disables the button again, so a cleared display can always be brought
    // back even though stepping is off then.
    m_displayClear->setEnabled(true);
}

// The entry frames and the scroll settings rest while the display is cleared; grpM_Tape follows
// the tape's own report.
void frmCtl::showDisplayCleared(bool cleared)
{
    {
        // The report may come from the button's own click; with its signals blocked, setting the
        // tick does not call setDisplayCleared a second time.
        const QSignalBlocker quiet(m_displayClear);
        m_displayClear->setChecked(cleared);
    }
    m_keypad->setEnabled(!cleared);
    m_scrollFrame->setEnabled(!cleared);
}

void frmCtl::showBacklight(core::Backlight mode)
{
    QAbstractButton *button = m_backlightButtons[std::size_t(mode)];
    // Only the button going on is silenced. The one going off through the exclusion still emits
    // toggled(false), which its handler ignores.
    const QSignalBlocker quiet(button);
    button->setChecked(true);
}

void frmCtl::showScroll(std::int16_t speed, std::int32_t pause)
{
    const std::array<int, 2> values{speed, pause};
    for (int i = 0; i < 2; ++i) {
        // With the signals blocked scrollMoved does not run, so the label has to be set here as
        // well. It takes the value back from the bar, which limits it to its range: with a maximum
        // of 10, a reported 12 would show as 10.
        const QSignalBlocker quiet(m_scrollBars[i]);
        m_scrollBars[i]->setValue(values[i]);
        m_scrollValues[i]->setText(QString::number(m_scrollBars[i]->value()));
    }
}

// --- Tape frame ---

void frmCtl::showTapeFrame(bool enabled, const QString &caption)
{
    m_tapeFrame->setTitle(caption);
    m_tapeFrame->setEnabled(enabled);
}

void frmCtl::setTapeButtonsEnabled(bool enabled)
{
    for (CommandButton *button : {m_tapeNext, m_tapeBack, m_tapeStop, m_tapeAdjust})
        button->setEnabled(enabled);
}

// --- Options and version ---

void frmCtl::openOptions()
{
    // Both windows are disabled while the dialog is open, so neither can change the route or the
    // options under it. They are enabled again before the stop name is set.
    m_s.panel.setWindowEnabled(false);
    setEnabled(false);
    if (m_s.showOptionsDialog)
        m_s.showOptionsDialog();
    m_s.panel.setWindowEnabled(true);
    setEnabled(true);
    m_s.panel.SetChimei(QString());
    // The name comes from the row after StopIndex: with StopIndex 0 it is row 1.
    m_s.panel.SetChimei(m_operator.table().row(m_operator.route().StopIndex + 1).Name);
}

QString frmCtl::versionText(const QString &baseName, const QString &version, int year)
{
    // The text is parsed into numbers and always written in three parts: "2.5" becomes 2.5.0,
    // "1.02.3" becomes 1.2.3, and a suffix after the third number is dropped.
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

void frmCtl::showVersion()
{
    // The year comes from the clock service, so a test can fix it.
    const QString text = versionText(m_s.baseName, m_s.version, m_s.clock.now().date().year());
    m_s.panel.setWindowEnabled(false);
    m_s.library.Call_dlg110(this, 1, text);
    m_s.panel.setWindowEnabled(true);
}

// --- Persistence ---

core::CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    core::CtrlDataInfo info;
    info.BackFrameIndex = std::int16_t(m_keypad->backFrameIndex());
    info.HScroll1 = {m_scrollBars[0]->value(), m_scrollBars[1]->value()};
    // The late-night state is read from the operator, which holds it; the check box merely shows
    // it.
    info.Check2 = m_operator.lateNight() ? 1 : 0;
    info.Check4 = m_preview->isShown() ? 1 : 0;
    // The place is that of the outer frame as the window stands now, in twips, matching what
    // SetCtrlDataInfo gives to moveOuter.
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
    // The guard runs on every way out, so the window is placed even if a value below stops the
    // setting. Its variable has to live to the end of the method.
    const auto place = qScopeGuard([this, outer] { platform::moveOuter(this, outer); });
    for (int i = 0; i < 2; ++i) {
        // What was applied before a bad value stays. If the speed fits and the interval does not,
        // the speed is set, while the interval, keypad frame, preview and late-night switch keep
        // their state.
        if (info.HScroll1[i] < m_scrollBars[i]->minimum() || info.HScroll1[i] > m_scrollBars[i]->maximum())
            return;
        // A changed value goes through scrollMoved to the operator. Setting the first bar
        // therefore sends the new speed with the old interval, and setting the second completes
        // the pair.
        m_scrollBars[i]->setValue(info.HScroll1[i]);
    }
    if (info.BackFrameIndex != 0 && info.BackFrameIndex != 1)
        return;
    m_keypad->setBackFrameIndex(info.BackFrameIndex);
    if (info.Check4 != 0 && info.Check4 != 1)
        return;
    m_preview->setShown(info.Check4 == 1);
    if (info.Check2 != 0 && info.Check2 != 1)
        return;
    // Goes to the operator and not to the check box, which is ticked by the operator's
    // lateNightChanged signal.
    m_operator.setLateNight(info.Check2 == 1);
    m_keypad->putBehind(m_keypad->backFrameIndex());
}

// --- panel::ControlPanelHost ---

void frmCtl::setControlPanelEnabled(bool enabled)
{
    setEnabled(enabled);
}

QWidget *frmCtl::showControlPanel()
{
    // The first call leads through showEvent to Form_Load, so the tape and the panel's caption are
    // set up as the window appears.
    show();
    return this;
}

} // namespace control_panel
