/*
 * Drives the control panel window through its real widgets and checks what it shows and what it
 * passes on to the rest of the program. The fixture writes a four-stop fare file to a temporary
 * folder and builds the window on fake services. Those services append the calls they receive to
 * one shared text log, so many tests clear the log, act, and compare the entries and their order.
 * Signals emitted on the fake stand for reports from the tape, and state is read back from the
 * operator object that the fake holds. The last test turns the direction round: it changes the
 * operator directly and looks at the widgets.
 */
#include "FakeControlPanelServices.h"

#include "control_panel/CaptionFrame.h"
#include "control_panel/CommandButton.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/DigitList.h"
#include "control_panel/PreviewPicture.h"
#include "control_panel/frmCtl.h"
#include "core/route/FareFile.h"
#include "core/settings/SettingsFile.h"
#include "core/text/Cp932.h"
#include "support/QtApplication.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using control_panel::frmCtl;
namespace texts = control_panel::texts;

namespace {

// Four stops: ticket n at stop n, the fare of slot i at stop s = 100 + 10·i + s.
std::vector<core::StopRecord> makeRoute()
{
    // Column 0 holds the ticket number and columns 1 to 40 the fares, so a slot number is also its
    // column index. The fares differ from stop to stop, which lets a log entry tell the stop: slot
    // 40 at the second stop (s = 1) is 100 + 400 + 1 = 501.
    std::vector<core::StopRecord> route(4);
    for (int s = 0; s < 4; ++s) {
        route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
        route[size_t(s)].Column[0] = std::int16_t(s + 1);
        for (int i = 1; i <= 40; ++i)
            route[size_t(s)].Column[size_t(i)] = std::int16_t(100 + 10 * i + s);
    }
    return route;
}

// Members are destroyed in reverse order, so the window, declared last, goes before the messenger,
// the fake services and the options it was built on. Keep it last when adding members.
class FrmCtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed.
        support::qtApplication();
        ASSERT_TRUE(dir.isValid());
        // The file name is the route number the tests enter. Entries with leading zeros, 012 and
        // 00012, are expected to reach the same four stops.
        QFile file(dir.filePath(QStringLiteral("12.hy3")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(core::writeFareFile(makeRoute()));
        // Closing flushes the data to disk before a test makes the panel read the file.
        file.close();
        options.fareFolder = dir.path();
        // The two sounds have different names so that a log entry shows which of them was asked
        // for.
        options.routeSettingSound = QStringLiteral("route.wav");
        options.keySound = QStringLiteral("key.wav");
        ctl = std::make_unique<frmCtl>(fake.services(options, messenger));
    }

    template <typename W = QWidget> W *child(const QString &name) const
    {
        // The search goes by object name through all descendants. A missing or wrongly typed
        // widget is recorded as a failure but null is still returned, so a caller that uses the
        // result at once will crash on it.
        W *w = ctl->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLabel *label(const QString &name) const { return child<QLabel>(name); }
    // The base class serves push buttons, check boxes and option buttons alike, since the tests
    // need no more than click, text, mask and the checked state.
    QAbstractButton *button(const QString &name) const { return child<QAbstractButton>(name); }

    // Keys 0 to 9 are the digits, 10 is 系統 and 11 is 区間. A click on a disabled button does
    // nothing, so this has no effect while the keypad frame is disabled.
    void press(int key) { button(QStringLiteral("CommandButton1(%1)").arg(key))->click(); }
    // Keypad entry of route and section, then its リセット.
    void setRouteByKeypad(const QString &route, const QString &section)
    {
        // The 系統 key empties the route entry and 区間 the section entry, so the helper can run
        // several times in one test without old digits staying in front of the new ones.
        press(10);
        for (QChar c : route)
            press(c.digitValue());
        press(11);
        for (QChar c : section)
            press(c.digitValue());
        // Drops the key sounds, so that afterwards the log holds just what the reset itself
        // caused.
        fake.ports.log.clear();
        // Command1(1) belongs to the keypad; Command1(0) is the reset of the digit lists.
        button(QStringLiteral("Command1(1)"))->click();
    }
    QStringList log() const { return fake.ports.log; }

    QTemporaryDir dir;
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    std::unique_ptr<frmCtl> ctl;
};

// The log is compared as a whole after the first show, so an additional call to the panel or the
// tape fails here too.
TEST_F(FrmCtlTest, LoadSetsThePanelCaptionShapesTheKeysAndInitialisesTheTape)
{
    ctl->show();
    EXPECT_EQ(log(), QStringList({QStringLiteral("caption ミトラ - 型番:K27"), QStringLiteral("InitTape")}));
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(button(QStringLiteral("CommandButton1(%1)").arg(k))->mask(),
                  control_panel::KeypadEntry::keypadShape());
    ctl->hide();
    ctl->show();
    EXPECT_EQ(log().size(), 2) << "the load handler runs once";

    // A QRect made from two points includes both, so the key shape spans x 2 to 27 and y 2 to 24,
    // which is 26 by 23 pixels with the corner pixels cut off.
    const QRegion shape = control_panel::KeypadEntry::keypadShape();
    EXPECT_EQ(shape.boundingRect(), QRect(QPoint(2, 2), QPoint(27, 24)));
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        EXPECT_FALSE(shape.contains(corner));
    EXPECT_TRUE(shape.contains(QPoint(3, 2)));
    EXPECT_TRUE(shape.contains(QPoint(15, 13)));
}

TEST_F(FrmCtlTest, ControlsCarryTheirCaptionsStatesAndNames)
{
    // A null caption skips the text checks for that control, while an empty one is compared and
    // must really be empty.
    struct Row {
        const char16_t *name;
        const char16_t *caption;
        bool enabled;
    };
    const Row rows[] = {
        {u"Frame1(1)", u"", true},
        {u"Frame1(0)", u"", true},
        {u"Check1", u"表示消去", false},
        {u"Command2(0)", u"データ戻し", false},
        {u"Command2(1)", u"データ送り", false},
        {u"grpM_Tape", u"音合使用不可", false},
        {u"Frame2", u"バックライト", true},
        {u"Frame6", u"", true},
        {u"HScroll1(0)", nullptr, true},
        {u"HScroll1(1)", nullptr, true},
        {u"Label1(0)", u"1", true},
        {u"Label1(1)", u"0", true},
        {u"Check2", u"深夜料金", true},
        {u"Command4", u"設定...", true},
        {u"Command8", u"ﾊﾞｰｼﾞｮﾝ", true},
        {u"Check4", u">>", true},
        {u"Label4", u"整理券プレビュー", true},
        {u"picSeirikenPrev", nullptr, true},
        {u"CommandButton1(7)", u"7", true},
        {u"CommandButton1(0)", u"0", true},
        {u"CommandButton1(10)", u"系統", true},
        {u"CommandButton1(11)", u"区間", true},
        {u"Command1(1)", u"リセット", true},
        {u"Command1(0)", u"リセット", true},
        {u"Label2(0)", u"", true},
        {u"Label2(1)", u"-", true},
        {u"Label2(2)", u"", true},
        {u"Label9", u"", true},
        {u"Label5", u"系統設定", true},
        {u"Label6", u"系　統", true},
        {u"Label7", u"区間", true},
        {u"List2(0)", nullptr, true},
        {u"List2(4)", nullptr, true},
        {u"List3(2)", nullptr, true},
    };
    // The trace puts the control's name on a failure inside the loop. The ASSERT lines leave the
    // whole test, so the rows after a missing control are not checked.
    for (const Row &row : rows) {
        const QString name = QString::fromUtf16(row.name);
        SCOPED_TRACE(name.toStdString());
        QWidget *w = child(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isEnabled(), row.enabled);
        EXPECT_EQ(w->accessibleDescription(), name);
        if (!row.caption)
            continue;
        const QString caption = QString::fromUtf16(row.caption);
        // Buttons, labels and group boxes keep their caption in different properties. A control of
        // another kind passes this chain unchecked and is covered by the accessible name below.
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            EXPECT_EQ(b->text(), caption);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            EXPECT_EQ(l->text(), caption);
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            EXPECT_EQ(g->title(), caption);
        }
        // The accessible name is the caption.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), caption);
    }

    EXPECT_EQ(ctl->windowTitle(), texts::kCaption);
    EXPECT_EQ(ctl->size(), QSize(353, 173));
    EXPECT_TRUE(button(QStringLiteral("Option4(0)"))->isChecked());
    EXPECT_EQ(int(fake.op->backlight()), 0);
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("Check2"))->isChecked());
    EXPECT_EQ(child<QScrollBar>(QStringLiteral("HScroll1(0)"))->value(), 1);
    EXPECT_EQ(child<QScrollBar>(QStringLiteral("HScroll1(1)"))->value(), 0);
    // An empty combo box has the current index -1, which is the last field of the draw entries
    // logged before a company is chosen.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->count(), 0);
    for (const char16_t *name : {u"List2(0)", u"List2(4)", u"List3(0)"}) {
        auto *list = child<control_panel::DigitList>(QString::fromUtf16(name));
        EXPECT_EQ(list->count(), 10);
        EXPECT_EQ(list->item(9)->text(), QStringLiteral("9"));
        // No digit is picked at the start, which matters because a list without a selection adds
        // nothing to the entry.
        EXPECT_TRUE(list->selectedItems().isEmpty());
    }
    // These stay disabled until the tape reports its buttons as usable through
    // buttonsEnabledChanged.
    for (const char16_t *name : {u"cmdTapeBack", u"cmdTapeNext", u"cmdTapeStop", u"cmdTapeSet"})
        EXPECT_FALSE(button(QString::fromUtf16(name))->isEnabled());
    // The keypad frame is in front: it comes after the list frame among the window's children.
    const QObjectList order = ctl->children();
    EXPECT_GT(order.indexOf(child(QStringLiteral("Frame1(1)"))),
              order.indexOf(child(QStringLiteral("Frame1(0)"))));
}

TEST_F(FrmCtlTest, ShortcutsSitOnTheStopByStopControlsAndShowInTheirToolTips)
{
    const std::pair<const char16_t *, Qt::Key> keys[] = {
        {u"Command2(0)", Qt::Key_F2}, {u"Command2(1)", Qt::Key_F3}, {u"Check1", Qt::Key_F8},
        {u"cmdTapeBack", Qt::Key_F5}, {u"cmdTapeNext", Qt::Key_F6}, {u"cmdTapeStop", Qt::Key_F7},
        {u"Option4(0)", Qt::Key_F9},  {u"Option4(1)", Qt::Key_F10}, {u"Option4(2)", Qt::Key_F11},
    };
    // The shortcut object is found under the button's name with "Key" added, for example
    // Check1Key. The tool tip is compared with the platform's own spelling of the key.
    for (const auto &[name, key] : keys) {
        const QString button = QString::fromUtf16(name);
        const auto *shortcut = child<QShortcut>(button + QStringLiteral("Key"));
        EXPECT_EQ(shortcut->key(), QKeySequence(key));
        EXPECT_TRUE(
            this->button(button)->toolTip().contains(QKeySequence(key).toString(QKeySequence::NativeText)));
    }

    // Qt delivers a window shortcut to the active window, so the window must be shown and
    // activated before keys are sent.
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    ctl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get()));
    fake.ports.log.clear();
    QTest::keyClick(ctl.get(), Qt::Key_F10);
    // Waiting runs the event loop until the entry turns up, so the test does not depend on the key
    // being handled at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("Option4_Click 1")); }));
    EXPECT_EQ(int(fake.op->backlight()), 1);
    // A disabled button's key does nothing.
    QTest::keyClick(ctl.get(), Qt::Key_F3);
    // That nothing happens cannot be waited for as a condition, so the events get a fixed time to
    // arrive before the log is read.
    QTest::qWait(150);
    EXPECT_TRUE(fake.ports.calls(QStringLiteral("slot")).isEmpty());
    EXPECT_EQ(fake.op->route().StopIndex, 0);

    // A key leaves the keyboard focus where it was, so a Space after F8 does not press 表示消去 again.
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // The route set just before is what enables this button; without it F8 would have no effect.
    QAbstractButton *clear = button(QStringLiteral("Check1"));
    QTest::keyClick(ctl.get(), Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clear->isChecked(); }));
    EXPECT_NE(QApplication::focusWidget(), clear);
    // The focus widget may be null, in which case the Space goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ctl.get(), Qt::Key_Space);
    QTest::qWait(150);
    EXPECT_TRUE(clear->isChecked());
}

TEST_F(FrmCtlTest, AssistiveToggleOfABacklightButtonSwitchesTheBacklight)
{
    // What a screen reader offers for a checkable button: it ticks the button without a click.
    QAccessibleInterface *on2 = QAccessible::queryAccessibleInterface(button(QStringLiteral("Option4(2)")));
    ASSERT_NE(on2, nullptr);
    ASSERT_NE(on2->actionInterface(), nullptr);
    ASSERT_TRUE(on2->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    fake.ports.log.clear();
    on2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(int(fake.op->backlight()), 2);
    // The comparison is with the whole log: one entry, so the change must not be reported twice,
    // as it would be if both the tick and a click were handled.
    EXPECT_EQ(log(), QStringList{QStringLiteral("Option4_Click 2")});
}

// The log is not cleared between the two attempts, so the last list also proves that the refused
// close left no entry behind.
TEST_F(FrmCtlTest, CloseAnsweredNoChangesNothingAndYesEndsInOrder)
{
    ctl->show();
    fake.ports.log.clear();
    // The answer is set before close() because the question is asked, and answered by the
    // messenger, inside that call.
    messenger.answers = {core::Answer::No};
    EXPECT_FALSE(ctl->close());
    ASSERT_EQ(messenger.shown.size(), 1u);
    const core::Message &question = messenger.shown[0];
    EXPECT_EQ(question.text, QStringLiteral("ミトラを終了しますか？"));
    EXPECT_EQ(question.title, QStringLiteral("ミトラの終了確認"));
    EXPECT_EQ(question.icon, core::Message::Icon::Question);
    EXPECT_EQ(question.buttons, core::Message::Buttons::YesNo);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(ctl->isVisible());

    messenger.answers = {core::Answer::Yes};
    EXPECT_TRUE(ctl->close());
    // The order is part of the check: the stop name is blanked and sounds and tape are released
    // before the settings are saved, and the program ends last.
    EXPECT_EQ(log(),
              QStringList({QStringLiteral("SetChimei "), QStringLiteral("CloseAllSnd"),
                           QStringLiteral("ReleaseTape"), QStringLiteral("SaveIni"), QStringLiteral("end")}));
}

TEST_F(FrmCtlTest, KeypadFillsTheReadOutsWithinTheirLimitsAndSoundsOnEveryKey)
{
    struct Case {
        const char *name;
        std::vector<int> keys;
        const char16_t *route, *section;
    };
    // The fourth row traced: 1 goes to the section, 系統 empties the route, 4 and 5 make 45, the
    // second 系統 empties it again and 7 remains. The section keeps its 1 throughout.
    const Case cases[] = {
        {"digits before 系統 go to the section", {1, 2}, u"", u"12"},
        {"six route digits keep five", {10, 1, 2, 3, 4, 5, 6}, u"12345", u""},
        {"区間 9999 shows 999", {11, 9, 9, 9, 9}, u"", u"999"},
        {"系統 empties only the route", {1, 10, 4, 5, 10, 7}, u"7", u"1"},
        {"区間 empties only the section", {10, 4, 11, 1, 11, 2}, u"4", u"2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case starts with empty entries. The new one is built before the old one
        // is deleted, so the log is cleared after this line and not before it.
        ctl = std::make_unique<frmCtl>(fake.services(options, messenger));
        fake.ports.log.clear();
        for (int k : c.keys)
            press(k);
        EXPECT_EQ(label(QStringLiteral("Label2(0)"))->text(), QString::fromUtf16(c.route));
        EXPECT_EQ(label(QStringLiteral("Label2(2)"))->text(), QString::fromUtf16(c.section));
        // Digits beyond the limit are dropped but still sound: the second case has seven keys,
        // five digits kept and seven sounds.
        EXPECT_EQ(fake.ports.calls(QStringLiteral("PlaySnd key.wav S1 0 0")).size(),
                  qsizetype(c.keys.size()));
    }
}

TEST_F(FrmCtlTest, ListsSoundOnEveryPickAndJoinTheirSelections)
{
    // The lists must be laid out before the item rectangles used for the clicks mean anything.
    ctl->show();
    auto *route = child<control_panel::DigitList>(QStringLiteral("List2(3)"));
    auto *section = child<control_panel::DigitList>(QStringLiteral("List3(1)"));
    fake.ports.log.clear();
    // The same row is clicked twice on purpose. The second click changes no selection, so a sound
    // tied to a selection change would be missing from the log.
    QTest::mouseClick(route->viewport(), Qt::LeftButton, {}, route->visualItemRect(route->item(0)).center());
    QTest::mouseClick(route->viewport(), Qt::LeftButton, {}, route->visualItemRect(route->item(0)).center());
    QTest::mouseClick(section->viewport(), Qt::LeftButton, {},
                      section->visualItemRect(section->item(0)).center());
    // Down moves the section list from row 0 to row 1, which shows that picks by keyboard sound as
    // well. Route lists use the key sound, section lists the route sound.
    section->setFocus();
    QTest::keyClick(section, Qt::Key_Down);
    EXPECT_EQ(log(),
              QStringList({QStringLiteral("PlaySnd key.wav S1 0 0"), QStringLiteral("PlaySnd key.wav S1 0 0"),
                           QStringLiteral("PlaySnd route.wav S1 0 0"),
                           QStringLiteral("PlaySnd route.wav S1 0 0")}));
    // Entry 0 is that of the lists. One picked digit out of five gives "0" and not a padded
    // number, and the section reads "1" after the Down key.
    EXPECT_EQ(ctl->keypad().routeEntry(0), QStringLiteral("0"));
    EXPECT_EQ(ctl->keypad().sectionEntry(0), QStringLiteral("1"));
}

TEST_F(FrmCtlTest, BothResetButtonsSetTheRouteFromTheirOwnEntry)
{
    // Keypad: route 12, section 2.
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("2"));
    EXPECT_EQ(fake.op->route().RouteText, QStringLiteral("12"));
    // StopIndex counts from zero while sections count from one: section 2 gives index 1, whose
    // name is 停留所2.
    EXPECT_EQ(fake.op->route().StopIndex, 1);
    EXPECT_EQ(log().first(), QStringLiteral("PlaySnd route.wav S1 0 0"));
    EXPECT_TRUE(log().contains(QStringLiteral("SetChimei 停留所2")));
    for (const char16_t *name : {u"Command2(0)", u"Command2(1)", u"Check1"})
        EXPECT_TRUE(button(QString::fromUtf16(name))->isEnabled());

    // Lists: 0, 0, 0, 1, 2 and section 0, 0, 3; unselected lists add nothing.
    const std::array<int, 5> routeDigits{0, 0, 0, 1, 2};
    // Setting the current row also selects it, as a pick by the operator would.
    for (int i = 0; i < 5; ++i)
        child<control_panel::DigitList>(QStringLiteral("List2(%1)").arg(i))
            ->setCurrentRow(routeDigits[size_t(i)]);
    child<control_panel::DigitList>(QStringLiteral("List3(2)"))->setCurrentRow(3);
    button(QStringLiteral("Command1(0)"))->click();
    // The route text keeps the zeros from the lists, although the stops found are those of route
    // 12.
    EXPECT_EQ(fake.op->route().RouteText, QStringLiteral("00012"));
    EXPECT_EQ(fake.op->route().Section, 3);
    EXPECT_EQ(fake.op->route().StopIndex, 2);
    // The keypad read-outs keep their entry.
    EXPECT_EQ(label(QStringLiteral("Label2(0)"))->text(), QStringLiteral("12"));
}

TEST_F(FrmCtlTest, DisplayClearAndReleaseRedisplayTheSameStop)
{
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // Moves off the first stop, so that a release which went back to the start of the route would
    // be noticed at index 0.
    button(QStringLiteral("Command2(1)"))->click();
    ASSERT_EQ(fake.op->route().StopIndex, 1);
    // The tape frame starts disabled. This report enables it, so the clear below has something to
    // switch off.
    Q_EMIT fake.frameChanged(true, fake.tapeCaption);

    fake.ports.log.clear();
    button(QStringLiteral("Check1"))->click();
    // Clearing blanks the name and digits, stops the clock and asks for the tape frame to be
    // disabled, in that order.
    EXPECT_EQ(log(), QStringList({QStringLiteral("SetChimei "), QStringLiteral("ResetAllDegit"),
                                  QStringLiteral("stopClock"), QStringLiteral("tapeFrame 0")}));
    for (const char16_t *name :
         {u"Frame1(0)", u"Frame1(1)", u"Command2(0)", u"Command2(1)", u"grpM_Tape", u"Frame6"})
        EXPECT_FALSE(child(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    // Check1 has to stay enabled, since it is also the button that releases the display.
    // Backlight, options, version and preview do not depend on the cleared display.
    for (const char16_t *name : {u"Frame2", u"Command4", u"Command8", u"Check4", u"Check1"})
        EXPECT_TRUE(child(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();

    fake.ports.log.clear();
    button(QStringLiteral("Check1"))->click();
    for (const char16_t *name :
         {u"Frame1(0)", u"Frame1(1)", u"Command2(0)", u"Command2(1)", u"grpM_Tape", u"Frame6"})
        EXPECT_TRUE(child(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("startClock"))) << "the clock of this panel is hidden";
    EXPECT_TRUE(log().contains(QStringLiteral("tapeFrame 1")));
    EXPECT_EQ(log().last(), QStringLiteral("SetChimei 停留所2"));
    // Slot 40 shows 501, the fare of the second stop, so the fares were sent again for the stop
    // that was showing before the clear.
    EXPECT_TRUE(log().contains(QStringLiteral("slot 40 %1").arg(100 + 400 + 1)));
    EXPECT_EQ(fake.op->route().StopIndex, 1);

    // A panel with visible clock digits gets its clock back.
    fake.clockShown = true;
    // The display is released at this point, so this click clears it again. The log is emptied
    // before the next click to leave just the entries of the release.
    button(QStringLiteral("Check1"))->click();
    fake.ports.log.clear();
    button(QStringLiteral("Check1"))->click();
    EXPECT_TRUE(log().contains(QStringLiteral("startClock")));
}

TEST_F(FrmCtlTest, ReleaseEnablesTheTapeFrameWheneverSpeechIsAvailable)
{
    // The route's announcement file fails to load: the tape disables its frame.
    fake.onLoadTape = [this] { Q_EMIT fake.frameChanged(false, fake.tapeCaption); };
    // Setting the route loads the tape, which runs the hook above; the assertion makes sure the
    // frame really is disabled before the clear.
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    ASSERT_FALSE(child(QStringLiteral("grpM_Tape"))->isEnabled());
    // One click clears and the next releases. The release goes by whether speech is available and
    // not by the state the frame had before the clear.
    button(QStringLiteral("Check1"))->click();
    button(QStringLiteral("Check1"))->click();
    EXPECT_TRUE(child(QStringLiteral("grpM_Tape"))->isEnabled());

    // With speech unavailable the same two clicks must leave the frame disabled, although it was
    // enabled a moment ago.
    fake.tapeAvailable = false;
    button(QStringLiteral("Check1"))->click();
    button(QStringLiteral("Check1"))->click();
    EXPECT_FALSE(child(QStringLiteral("grpM_Tape"))->isEnabled());
}

TEST_F(FrmCtlTest, TheTapeFrameShowsWhatTheTapeReportsAndNothingElse)
{
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    Q_EMIT fake.frameChanged(true, QStringLiteral("音合使用可"));
    // A tape that keeps its frame through the display clear: the window has no say of its own.
    fake.tapeReportsFrame = false;
    // The request to disable the frame still reaches the tape, but the fake answers with no
    // signal, so the widget must keep its state.
    button(QStringLiteral("Check1"))->click();
    EXPECT_TRUE(log().contains(QStringLiteral("tapeFrame 0")));
    EXPECT_TRUE(child(QStringLiteral("grpM_Tape"))->isEnabled());
    // The reverse case: a report with no click before it changes both the enabled state and the
    // title.
    Q_EMIT fake.frameChanged(false, QStringLiteral("音合使用不可"));
    EXPECT_FALSE(child(QStringLiteral("grpM_Tape"))->isEnabled());
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("grpM_Tape"))->title(), QStringLiteral("音合使用不可"));
}

TEST_F(FrmCtlTest, TapeButtonsDriveTheTape)
{
    Q_EMIT fake.frameChanged(true, QStringLiteral("音合使用可"));
    // Frame and buttons are reported by separate signals, and both are needed: a button that is
    // disabled itself or sits in a disabled frame ignores click().
    Q_EMIT fake.buttonsEnabledChanged(true);
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("grpM_Tape"))->title(), QStringLiteral("音合使用可"));
    fake.ports.log.clear();
    for (const char16_t *name : {u"cmdTapeNext", u"cmdTapeBack", u"cmdTapeStop", u"cmdTapeSet"})
        button(QString::fromUtf16(name))->click();
    EXPECT_EQ(log(), QStringList({QStringLiteral("TapeNext"), QStringLiteral("TapeBack"),
                                  QStringLiteral("StopTape"), QStringLiteral("ShowTapeAdjust")}));
}

TEST_F(FrmCtlTest, DoubleClickOnTheVisibleFrameSwitchesAndTwiceReturns)
{
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    // Asks the window which child lies at a point both frames cover, so the answer is the frame in
    // front, whatever the widgets' own flags say.
    const auto visibleFrame = [this] {
        QWidget *w = ctl->childAt(QPoint(5, 165)); // the frames' own surface, below the reset buttons
        return w ? w->objectName() : QString();
    };
    ASSERT_EQ(visibleFrame(), QStringLiteral("Frame1(1)"));
    // Index 0 means the keypad is in front and the lists are behind; 1 is the other way round.
    EXPECT_EQ(ctl->keypad().backFrameIndex(), 0);

    // A double click on a label inside the frame is not on the frame's surface.
    QTest::mouseDClick(label(QStringLiteral("Label9")), Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame1(1)"));

    // The point is in the same bare strip that visibleFrame looks at, so the double click lands on
    // the frame and not on one of its controls.
    QTest::mouseDClick(child(QStringLiteral("Frame1(1)")), Qt::LeftButton, {}, QPoint(3, 165));
    EXPECT_EQ(ctl->keypad().backFrameIndex(), 1);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame1(0)"));
    EXPECT_EQ(ctl->GetCtrlDataInfo().BackFrameIndex, 1);

    // The double click now goes to the list frame, because that is the one in front and able to
    // receive it.
    QTest::mouseDClick(child(QStringLiteral("Frame1(0)")), Qt::LeftButton, {}, QPoint(3, 165));
    EXPECT_EQ(ctl->keypad().backFrameIndex(), 0);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame1(1)"));
}

TEST_F(FrmCtlTest, EitherScrollBarSendsBothValuesAndTheRightEndIsTheLowValue)
{
    auto *speed = child<QScrollBar>(QStringLiteral("HScroll1(0)"));
    auto *interval = child<QScrollBar>(QStringLiteral("HScroll1(1)"));
    EXPECT_TRUE(speed->invertedAppearance());
    EXPECT_EQ(speed->minimum(), 1);
    EXPECT_EQ(speed->maximum(), 2000);
    EXPECT_EQ(interval->minimum(), 0);
    EXPECT_EQ(interval->maximum(), 3000);

    // The speed bar is still at its initial 1, hence the first entry "scroll 1 1500". Moving one
    // bar sends the other's present value with it.
    interval->setValue(1500);
    speed->setValue(40);
    EXPECT_EQ(log(), QStringList({QStringLiteral("scroll 1 1500"), QStringLiteral("scroll 40 1500")}));
    EXPECT_EQ(label(QStringLiteral("Label1(0)"))->text(), QStringLiteral("40"));
    EXPECT_EQ(label(QStringLiteral("Label1(1)"))->text(), QStringLiteral("1500"));

    // A step to the right lowers the value.
    speed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Right);
    // The add step raised 40 to 41 and the Right key took one off again, so the result is 40. A
    // bar that was not inverted would end at 42.
    EXPECT_EQ(speed->value(), 41 - 1);
}

TEST_F(FrmCtlTest, OptionsDialogRunsWithBothWindowsDisabledThenRedrawsTheStopName)
{
    // The hook runs while the options dialog is open, so its entry records the window's state at
    // that moment and not before or after.
    fake.onOptions = [this] { fake.log(QStringLiteral("enabled %1").arg(int(ctl->isEnabled()))); };
    // Two names are sent afterwards, first an empty one and then that of the current stop. Without
    // a route both are empty, so the second half repeats this with a stop name.
    button(QStringLiteral("Command4"))->click();
    // Before any route the stop name is empty.
    EXPECT_EQ(log(), QStringList({QStringLiteral("panelEnabled 0"), QStringLiteral("options"),
                                  QStringLiteral("enabled 0"), QStringLiteral("panelEnabled 1"),
                                  QStringLiteral("SetChimei "), QStringLiteral("SetChimei ")}));
    EXPECT_TRUE(ctl->isEnabled());

    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("3"));
    fake.ports.log.clear();
    button(QStringLiteral("Command4"))->click();
    // The first four entries are the disabling, the dialog, the hook's line and the enabling, as
    // above; what follows them is the redraw.
    EXPECT_EQ(log().mid(4), QStringList({QStringLiteral("SetChimei "), QStringLiteral("SetChimei 停留所3")}));
}

TEST_F(FrmCtlTest, VersionTextHasFiveCrLfLinesWithTheYearFromTheClock)
{
    const QString text = frmCtl::versionText(QStringLiteral("K27"), QStringLiteral("4.0.12"), 2031);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting after the closing line break yields an empty sixth part.
    ASSERT_EQ(lines.size(), 6) << "five lines, the last one ended too";
    EXPECT_EQ(lines[0], QStringLiteral("型番：K27"));
    EXPECT_EQ(lines[1], QStringLiteral("バージョン：4.0.12"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], texts::kVersionDistributor);
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("2026-2031"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].isEmpty());
    // The three full-width characters take two bytes each in CP932 and the Latin ones one byte.
    // The last hex escape ends before K, which is not a hex digit.
    EXPECT_EQ(core::text::encodeCp932(lines[0]), QByteArray("\x8C\x5E\x94\xD4\x81\x46K27"));
    EXPECT_FALSE(text.contains(u'?'));
    EXPECT_EQ(core::text::decodeCp932(core::text::encodeCp932(text)), text)
        << "every character has a CP932 form";

    // The clock stands in the last minute of a year other than the one used above, so the year can
    // have come from nowhere but the services' clock.
    fake.ports.clockNow = QDateTime(QDate(2029, 12, 31), QTime(23, 59));
    button(QStringLiteral("Command8"))->click();
    EXPECT_EQ(log(), QStringList({QStringLiteral("panelEnabled 0"), QStringLiteral("Call_dlg110 1"),
                                  QStringLiteral("panelEnabled 1")}));
    ASSERT_EQ(fake.versionTexts.size(), 1);
    EXPECT_EQ(fake.versionTexts[0],
              frmCtl::versionText(QStringLiteral("K27"), QStringLiteral("4.0.0"), 2029));
}

TEST_F(FrmCtlTest, CtrlDataInfoRoundTripsAndAppliesAsTheOperatorWould)
{
    // Position values are in units of 15 to the pixel: Left 1500 gives x 100 and Top 3015 gives y
    // 201.
    core::CtrlDataInfo info;
    info.Left = 1500;
    info.Top = 3015;
    info.HScroll1 = {300, 2500};
    info.BackFrameIndex = 1;
    info.Check4 = 1;
    info.Check2 = 1;
    ctl->SetCtrlDataInfo(info);
    EXPECT_EQ(ctl->pos(), QPoint(100, 201));
    EXPECT_EQ(label(QStringLiteral("Label1(0)"))->text(), QStringLiteral("300"));
    // The bars are set one after the other, so the first entry still carries the old interval 0.
    EXPECT_EQ(log(), QStringList({QStringLiteral("scroll 300 0"), QStringLiteral("scroll 300 2500")}));
    // The wide window comes to 8910 / 15 = 594 pixels, the width the preview toggle also gives.
    EXPECT_EQ(ctl->width(), (9000 - 90) / 15);
    EXPECT_TRUE(fake.op->lateNight());
    EXPECT_EQ(ctl->keypad().backFrameIndex(), 1);
    const QObjectList order = ctl->children();
    // The order of the children is the stacking order. With index 1 the list frame comes later and
    // so lies in front of the keypad.
    EXPECT_LT(order.indexOf(child(QStringLiteral("Frame1(1)"))),
              order.indexOf(child(QStringLiteral("Frame1(0)"))));

    // Reading back must give the units that were put in and not pixels: 100 pixels become 1500
    // again.
    const core::CtrlDataInfo back = ctl->GetCtrlDataInfo();
    EXPECT_EQ(back.Left, 1500);
    EXPECT_EQ(back.Top, 3015);
    EXPECT_EQ(back.HScroll1, (std::array<std::int32_t, 2>{300, 2500}));
    EXPECT_EQ(back.BackFrameIndex, 1);
    EXPECT_EQ(back.Check4, 1);
    EXPECT_EQ(back.Check2, 1);

    // Off the screen comes onto it.
    info.Left = -30000;
    // -30000 would be 2000 pixels left of the origin, and the window is moved to x 0 instead.
    ctl->SetCtrlDataInfo(info);
    EXPECT_EQ(ctl->pos().x(), 0);
    // Saved at another resolution: the nearest pixel.
    info.Left = 1508;
    info.Top = 3022;
    ctl->SetCtrlDataInfo(info);
    // 1508 / 15 is 100.53 and rounds up to 101; 3022 / 15 is 201.47 and rounds down to 201.
    EXPECT_EQ(ctl->pos(), QPoint(101, 201));

    // A value out of range all the same stops there: what came before stays, the rest keeps its value.
    core::CtrlDataInfo damaged = info;
    // 3001 is one above the interval's maximum. The speed 500 is applied before it, the interval
    // keeps 2500, and Check2, which comes later, is not reached, so late night stays on.
    damaged.HScroll1 = {500, 3001};
    damaged.Check2 = 0;
    // A value here means the check found a fault; it makes sure the data really counts as damaged
    // before it is applied.
    ASSERT_TRUE(core::checkCtrlDataInfo(damaged).has_value());
    ctl->SetCtrlDataInfo(damaged);
    EXPECT_EQ(child<QScrollBar>(QStringLiteral("HScroll1(0)"))->value(), 500);
    EXPECT_EQ(child<QScrollBar>(QStringLiteral("HScroll1(1)"))->value(), 2500);
    EXPECT_TRUE(fake.op->lateNight());
    damaged.HScroll1 = {500, 0};
    // With the bars valid again, processing gets as far as the frame index. 2 names no frame, so
    // the lists stay in front.
    damaged.BackFrameIndex = 2;
    ctl->SetCtrlDataInfo(damaged);
    EXPECT_EQ(ctl->keypad().backFrameIndex(), 1);
}

TEST_F(FrmCtlTest, PreviewToggleChangesOnlyWidthCaptionAndToolTip)
{
    // Red is painted straight into the picture, so a toggle that cleared or redrew the preview
    // would show in the pixel check below.
    ctl->preview().picSeirikenPrev()->picture().fill(Qt::red);
    const QAbstractButton *check4 = button(QStringLiteral("Check4"));
    EXPECT_EQ(check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    button(QStringLiteral("Check4"))->click();
    EXPECT_EQ(ctl->size(), QSize(594, 173));
    EXPECT_EQ(check4->text(), QStringLiteral("<<"));
    EXPECT_EQ(check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    button(QStringLiteral("Check4"))->click();
    EXPECT_EQ(ctl->size(), QSize(353, 173));
    EXPECT_EQ(check4->text(), QStringLiteral(">>"));
    EXPECT_EQ(check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    EXPECT_EQ(ctl->preview().picSeirikenPrev()->picture().pixelColor(5, 5), QColor(Qt::red));
    // The preview area begins beyond the narrow width.
    EXPECT_GT(ctl->preview().picSeirikenPrev()->x(), ctl->width());
    // Opening and closing the preview concerns this window alone, so nothing may reach the
    // services.
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(FrmCtlTest, PreviewIsClearedAlwaysAndDrawnOnlyWhenTheFunctionIsOn)
{
    // The fill covers the full 220 by 93 picture, so any pixel tells whether the draw took place.
    fake.onDraw = [](QPainter &dc, QString &, QString &) { dc.fillRect(QRect(0, 0, 220, 93), Qt::blue); };
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_TRUE(fake.ports.calls(QStringLiteral("draw")).isEmpty());
    // Held by reference, so the later checks read the present content and not a copy from this
    // moment.
    const QImage &picture = ctl->preview().picSeirikenPrev()->picture();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));

    // Changed after the window was built: the option is looked at again for each new stop, so no
    // rebuild is needed.
    options.ticketPreviewUsed = true;
    button(QStringLiteral("Command2(1)"))->click();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::blue));
    // Blue is left over from the previous stop. White in the first and last pixel shows that the
    // picture is cleared even when no draw follows.
    options.ticketPreviewUsed = false;
    button(QStringLiteral("Command2(1)"))->click();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(Qt::white));
}

TEST_F(FrmCtlTest, PreviewDrawGetsTheStopsDataAndKeepsARewrittenName)
{
    options.ticketPreviewUsed = true;
    options.ticketPluginPath = QStringLiteral("/plugins/plain.4SP");
    fake.ports.clockNow = QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9));
    struct Case {
        int option4;
        const char16_t *date;
    };
    options.fixedTicketDate = QStringLiteral("2025/12/24");
    // Modes 0 and 1 give the same date here because clock and route setting fall on the same day;
    // they part further down. Mode 2 passes the fixed text on as it was written.
    const Case cases[] = {{0, u"03-04-2026"}, {1, u"03-04-2026"}, {2, u"2025/12/24"}};
    for (const Case &c : cases) {
        options.ticketDateMode = core::TicketDateMode(c.option4);
        setRouteByKeypad(QStringLiteral("012"), QStringLiteral("2"));
        // One draw per route setting, as the log is cleared just before the reset. The route
        // entered as 012 arrives as 12, and -1 means that no company is chosen.
        EXPECT_EQ(fake.ports.calls(QStringLiteral("draw")),
                  QStringList(QStringLiteral("draw /plugins/plain.4SP|停留所2|%1|07:08:09|12|2|2|-1")
                                  .arg(QString::fromUtf16(c.date))));
    }

    // The kept date stays the route setting's day; the default follows the clock.
    options.ticketDateMode = core::TicketDateMode::KeptAtRouteSetting;
    setRouteByKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // The clock passes midnight after the route was set, which is what separates the kept date
    // from the current one.
    fake.ports.clockNow = QDateTime(QDate(2026, 3, 5), QTime(0, 0, 1));
    fake.ports.log.clear();
    // The next stop still carries 03-04, the day of the setting, while the time already reads
    // 00:00:01.
    button(QStringLiteral("Command2(1)"))->click();
    EXPECT_TRUE(
        fake.ports.calls(QStringLiteral("draw"))[0].contains(QStringLiteral("|03-04-2026|00:00:01|")));
    options.ticketDateMode = core::TicketDateMode::Today;
    fake.ports.log.clear();
    // Stepping back draws again, now with the clock's own day, 03-05.
    button(QStringLiteral("Command2(0)"))->click();
    EXPECT_TRUE(fake.ports.calls(QStringLiteral("draw"))[0].contains(QStringLiteral("|03-05-2026|")));

    // The company chosen in Combo1; a plug-in that renames the stop renames it for the route.
    ctl->preview().Combo1()->addItems({QStringLiteral("市営バス"), QStringLiteral("県交通")});
    // The second company has index 1, which becomes the last field of the draw entry in place of
    // -1.
    ctl->preview().Combo1()->setCurrentIndex(1);
    // Name and date are passed by reference, so the plug-in can write to both.
    fake.onDraw = [](QPainter &, QString &name, QString &date) {
        name += QStringLiteral("（北口）");
        date = QStringLiteral("ignored");
    };
    fake.ports.log.clear();
    button(QStringLiteral("Command2(1)"))->click();
    EXPECT_TRUE(fake.ports.calls(QStringLiteral("draw"))[0].endsWith(QStringLiteral("|1")));
    EXPECT_EQ(log().last(), QStringLiteral("SetChimei 停留所2（北口）"));
    // Table rows count from one, so row 2 is the stop at index 1. The new name is stored there and
    // not just displayed once.
    EXPECT_EQ(fake.op->table().row(2).Name, QStringLiteral("停留所2（北口）"));
}

TEST_F(FrmCtlTest, CopyPutsThePictureOnTheClipboardAndRightClickOffersIt)
{
    ctl->preview().MnuHideCopy_Click();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(220, 93));
    EXPECT_EQ(copied.pixelColor(110, 46), QColor(Qt::white));

    // With another size set, the copy must follow the picture and not a fixed 220 by 93.
    ctl->preview().picSeirikenPrev()->setPictureSize(QSize(300, 120));
    ctl->preview().MnuHideCopy_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(300, 120));

    // The preview lies beyond the right edge of the narrow window, so the window is widened before
    // the mouse can reach it.
    button(QStringLiteral("Check4"))->click();
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    QTest::mouseClick(ctl->preview().picSeirikenPrev(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(ctl->preview().MnuHide()->isVisible());
    QTest::mouseClick(ctl->preview().picSeirikenPrev(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(ctl->preview().MnuHide()->isVisible());
    ASSERT_EQ(ctl->preview().MnuHide()->actions().size(), 1);
    EXPECT_EQ(ctl->preview().MnuHide()->actions()[0]->text(), QStringLiteral("コピー(&C)"));
    // An open popup menu takes mouse and keyboard input, so it is closed before the test ends.
    ctl->preview().MnuHide()->close();
}

} // namespace

// Another client (D-Bus, a game controller) drives the operator interface: the control panel shows
// each change, and showing it sends nothing back.
TEST_F(FrmCtlTest, ItShowsWhatAnotherClientOfTheOperatorDid)
{
    // Calls go straight to the operator, past the window's own handlers, as they would from
    // another client.
    core::Operator &op = *fake.op;
    op.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_TRUE(button(QStringLiteral("Command2(1)"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("Check1"))->isEnabled());

    fake.ports.log.clear();
    op.setLateNight(true);
    op.setBacklight(core::Backlight::On2);
    op.setScroll(700, 1200);
    op.setDisplayCleared(true);
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check2"))->isChecked());
    EXPECT_TRUE(button(QStringLiteral("Option4(2)"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("Option4(0)"))->isChecked());
    EXPECT_EQ(child<QScrollBar>(QStringLiteral("HScroll1(0)"))->value(), 700);
    EXPECT_EQ(label(QStringLiteral("Label1(1)"))->text(), QStringLiteral("1200"));
    EXPECT_TRUE(button(QStringLiteral("Check1"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("Command2(1)"))->isEnabled());
    EXPECT_FALSE(child(QStringLiteral("Frame6"))->isEnabled());
    // One entry for one call: ticking the option button to show the new state must not run the
    // backlight command a second time.
    EXPECT_EQ(fake.ports.calls(QStringLiteral("Option4_Click")),
              QStringList{QStringLiteral("Option4_Click 2")});
    // Both bars move, yet a single entry with both values is expected. A bar that reported its own
    // move would add more.
    EXPECT_EQ(fake.ports.calls(QStringLiteral("scroll")), QStringList{QStringLiteral("scroll 700 1200")});

    op.setDisplayCleared(false);
    EXPECT_FALSE(button(QStringLiteral("Check1"))->isChecked());
    EXPECT_TRUE(button(QStringLiteral("Command2(1)"))->isEnabled());
    EXPECT_TRUE(child(QStringLiteral("Frame1(1)"))->isEnabled());
    // Releasing the display leaves late night on, and the window's saved data takes it from the
    // state set by the other client.
    EXPECT_EQ(ctl->GetCtrlDataInfo().Check2, 1);
}
