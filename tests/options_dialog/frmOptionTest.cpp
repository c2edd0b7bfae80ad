/*
 * Drives the options dialog through its controls by their designed names and checks its layout,
 * its enabling rules, its pickers and the exchange with core::Options. Values come in through
 * core::SetOptionInfo or when the dialog is shown, and go back to the options when Command4, the
 * OK button, is clicked; the custom colours are stored at once. The fixture joins the dialog to
 * fakes that answer the pickers and log each call on the control panel's side, so many tests
 * compare a whole log, order included.
 */
#include "SettingsFakes.h"

#include "controls/M_Degit.h"
#include "core/settings/IniIo.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "options_dialog/PluginSelectionPage.h"
#include "platform/QtCompanionLibrary.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace settings_test;

namespace {

class OptionDialog : public ::testing::Test {
protected:
    // The application is obtained first because the dialog is a widget. No controls are built
    // here: child() does that on the first lookup, and one test depends on the dialog still having
    // none after loading.
    OptionDialog() : app(support::qtApplication()), dialog(options, library, messenger)
    {
        // One recorder takes both target roles, so a single log shows the order of calls across
        // the two.
        dialog.setTargets(&targets, &targets);
        dialog.setPlginPage(&plugins);
        // Records the address instead of opening it, and reports success to the dialog.
        dialog.setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // Looks a control up by type and name, building the dialog's widgets first if needed. A wrong
    // name or type adds a failure that gives the name, and null is returned.
    template <typename W = QWidget> W *child(const QString &name)
    {
        dialog.ensureWidgets();
        W *widget = dialog.findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // QAbstractButton::click() does nothing on a disabled button, so a test has to enable the
    // surrounding frame first; some tests use this to show that a disabled control has no effect.
    void click(const QString &name) { child<QAbstractButton>(name)->click(); }
    // What loading the settings file does to the dialog.
    std::optional<core::SettingsError> load(const core::OptionInfo &info)
    {
        return core::SetOptionInfo(info, options, targets, dialog);
    }
    QString text(const QString &name) { return child<QLineEdit>(name)->text(); }
    // Enabled and not hidden on its page, whichever page is in front.
    bool usable(const QString &name)
    {
        QWidget *widget = child(name);
        QWidget *page = widget;
        // Climbs to the Frame1(n) page that holds the control, or to null when the control lies
        // outside the pages.
        while (page && !page->objectName().startsWith(u"Frame1("_qs))
            page = page->parentWidget();
        // Visibility is asked relative to the page, because a stacked widget hides the pages that
        // are not in front. A control on Frame1(5) thus counts as visible while Frame1(0) is
        // showing, unless it or a parent below the page is hidden. isEnabled() already takes
        // disabled parents into account.
        return widget->isEnabled() && widget->isVisibleTo(page ? page : &dialog);
    }
    core::Colour colourOf(const QString &name) { return child<settings::ColourButton>(name)->colour(); }

    QApplication &app;
    core::Options options;
    FakeLibrary library;
    support::RecordingMessenger messenger;
    support::RecordingSettingsTargets targets;
    FakePlginPage plugins;
    QList<QUrl> opened;
    settings::frmOption dialog;
};

} // namespace

TEST_F(OptionDialog, WindowPagesAndListsAsDesigned)
{
    EXPECT_EQ(dialog.windowTitle(), u"オプション"_qs);
    // At 96 dpi a pixel is 15 twips: 9570 / 15 = 638 and 5610 / 15 = 374.
    EXPECT_EQ(dialog.size(), QSize(638, 374)); // 9570 × 5610 twips
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

    // The buttons are 56 pixels high. The first ends at 3 + 56 = 59, one pixel above the second at
    // 60; from there each starts where the one before ends, as in 60 + 56 = 116.
    constexpr int kTops[] = {3, 60, 116, 172, 228, 284};
    for (int i = 0; i < 6; ++i) {
        auto *button = child<QAbstractButton>(QStringLiteral("Option1(%1)").arg(i));
        EXPECT_EQ(button->text(), settings::texts::kPageButtons[std::size_t(i)]);
        EXPECT_EQ(button->geometry(), QRect(6, kTops[i], 83, 56));
        EXPECT_EQ(child<QGroupBox>(QStringLiteral("Frame1(%1)").arg(i))->title(),
                  settings::texts::kPages[std::size_t(i)]);
    }
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("Option1(0)"))->isChecked());
    EXPECT_FALSE(child(QStringLiteral("Option1(3)"))->isEnabled());
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("Command4"))->geometry(), QRect(533, 343, 92, 25));

    // The index is what gets stored, so the order of the entries matters: index 3 comes back as
    // NashiThenTwo in the OK test, and 12, one past the end, is refused on loading.
    auto *combo2 = child<QComboBox>(QStringLiteral("Combo2"));
    ASSERT_EQ(combo2->count(), 12);
    EXPECT_EQ(combo2->itemText(0), u"1,2,3... 40 （既定の表示）"_qs);
    EXPECT_EQ(combo2->itemText(1), u"0,1,2... 39"_qs);
    EXPECT_EQ(combo2->itemText(11), u"(無地)、2,3... 40"_qs);
    EXPECT_EQ(combo2->currentIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        auto *slots = child<QComboBox>(QStringLiteral("Combo4(%1)").arg(i));
        // The texts count from 1 and the indices from 0: index 39 reads "40", and a stored slot of
        // 5 is shown as "6".
        EXPECT_EQ(slots->count(), 40);
        EXPECT_EQ(slots->itemText(39), u"40"_qs);
        EXPECT_EQ(slots->currentIndex(), 0);
    }
    for (const char16_t *name : {u"Combo4(4)", u"Combo1"}) {
        auto *columns = child<QComboBox>(QString::fromUtf16(name));
        EXPECT_EQ(columns->count(), 150);
        EXPECT_EQ(columns->itemText(149), u"150"_qs);
        EXPECT_EQ(columns->currentIndex(), 0);
    }
    auto *combo3 = child<QComboBox>(QStringLiteral("Combo3"));
    EXPECT_EQ(combo3->count(), 5);
    // No font mode is chosen at first, and OK passes this -1 on as "setChimeiFontMode -1".
    EXPECT_EQ(combo3->currentIndex(), -1);
    EXPECT_EQ(child<QCheckBox>(QStringLiteral("Check3(0)"))->text(),
              u"停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"_qs);
    EXPECT_EQ(child<QCheckBox>(QStringLiteral("Check3(3)"))->text(),
              u"データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"_qs);
    // The sound fields have a gap at index 2, which is why the file picker test leaves that number
    // out.
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("txtSelectSound(2)")), nullptr);
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("cmdSelectSound(2)")), nullptr);

    // Tools find every control by its designed name.
    int named = 0;
    // Unnamed widgets and those with Qt's own "qt_" names are passed over; the rest must repeat
    // their object name as accessible description.
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_qs))
            continue;
        EXPECT_EQ(w->accessibleDescription(), w->objectName());
        ++named;
    }
    // Guards the loop itself: if names went missing, the widgets would simply be skipped and the
    // check above would still pass.
    EXPECT_GT(named, 140);

    auto *preview = child<controls::M_Degit>(u"M_Degit1"_qs);
    EXPECT_FALSE(preview->UserSet());
    EXPECT_EQ(preview->DegitSize(), 0);
    EXPECT_EQ(preview->litText(), u"123"_qs);
}

TEST_F(OptionDialog, InitialValuesShowTheDefaults)
{
    // Showing the dialog copies the options into the controls, so what follows are the defaults of
    // core::Options as displayed.
    dialog.show();
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check1"))->isChecked());
    EXPECT_EQ(colourOf(QStringLiteral("Command5(0)")), 0x00008000u);
    EXPECT_EQ(colourOf(QStringLiteral("Command5(2)")), 0x0000C000u);
    EXPECT_EQ(colourOf(QStringLiteral("Command8(2)")), 0x0072D2F8u);
    EXPECT_EQ(colourOf(QStringLiteral("Command9(1)")), 0x0000FFFFu);
    // Four Option3 buttons and two Option2 buttons are checked at the same time, so a shared name
    // does not mean one exclusive group.
    for (const char16_t *selected :
         {u"Option3(0)", u"Option3(7)", u"Option3(3)", u"Option3(4)", u"Option6(1)", u"Option2(0)",
          u"Option7(0)", u"Option2(2)", u"Option4(0)", u"Option5(1)"})
        EXPECT_TRUE(child<QAbstractButton>(QString::fromUtf16(selected))->isChecked())
            << QString::fromUtf16(selected).toStdString();
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label10"))->text(), core::ticketDateText(QDate::currentDate()));
    EXPECT_EQ(child<QStackedWidget>(QStringLiteral("Frame2"))->currentWidget()->objectName(),
              u"Frame2(1)"_qs);
    // These frames depend on choices that are off by default; the enabling test below turns them
    // on.
    for (const char16_t *hidden : {u"Frame6(0)", u"Frame6(1)", u"Frame6(2)", u"Frame10", u"Frame7"})
        EXPECT_FALSE(usable(QString::fromUtf16(hidden)));
    EXPECT_FALSE(usable(QStringLiteral("Combo4(0)")));
    EXPECT_FALSE(usable(QStringLiteral("Check3(4)")));
}

TEST_F(OptionDialog, PageButtonsBringTheirPageToTheFront)
{
    // By a click, and by the "Toggle" an assistive tool offers, which ticks without clicking.
    const std::function<void(const QString &)> ways[] = {
        [this](const QString &name) { click(name); },
        [this](const QString &name) {
            QAccessibleInterface *button =
                QAccessible::queryAccessibleInterface(child<QAbstractButton>(name));
            // ASSERT leaves only this lambda, so after a failure here the checks of the calling
            // test still run.
            ASSERT_TRUE(button && button->actionInterface());
            button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        },
    };
    // Each pass ends with Option5(1) and Option1(0) chosen, as in a new dialog, so the second way
    // starts from the same state as the first.
    for (const auto &press : ways) {
        auto *pages = child<QStackedWidget>(QStringLiteral("Pages"));
        press(QStringLiteral("Option1(4)"));
        EXPECT_EQ(pages->currentWidget()->objectName(), u"Frame1(4)"_qs);
        press(QStringLiteral("Option1(3)")); // disabled: the stop-name page cannot be opened
        EXPECT_EQ(pages->currentWidget()->objectName(), u"Frame1(4)"_qs);
        press(QStringLiteral("Option5(0)"));
        EXPECT_EQ(child<QStackedWidget>(QStringLiteral("Frame2"))->currentWidget()->objectName(),
                  u"Frame2(0)"_qs);
        EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("Option5(0)"))->isChecked());
        EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("Option5(1)"))->isChecked());
        press(QStringLiteral("Option5(1)"));
        EXPECT_EQ(child<QStackedWidget>(QStringLiteral("Frame2"))->currentWidget()->objectName(),
                  u"Frame2(1)"_qs);
        press(QStringLiteral("Option1(0)"));
        EXPECT_EQ(pages->currentWidget()->objectName(), u"Frame1(0)"_qs);
    }
}

// The steps build on each other: each click changes the state left by the one before, so moving or
// removing a step alters what the later ones should expect. A second click on a check box takes
// its tick away again.
TEST_F(OptionDialog, EnablingRulesFollowTheDecidingControls)
{
    struct Step {
        const char16_t *click;
        std::vector<std::pair<const char16_t *, bool>> usable;
    };
    // Check3(0) to Check3(2) each release the Combo4 of the same number, while Check3(3) releases
    // both Combo4(3) and Combo4(4). Check3(4) can be used only while Check3(0) is ticked. Check1
    // has to stay usable after it disables Frame3, or it could not be ticked again.
    const std::vector<Step> steps{
        {u"Check1",
         {{u"Frame3", false},
          {u"Command5(1)", false},
          {u"Combo2", false},
          {u"Check2", false},
          {u"Check1", true}}},
        {u"Check1", {{u"Frame3", true}, {u"Command5(1)", true}, {u"Check2", true}}},
        {u"Check3(0)", {{u"Combo4(0)", true}, {u"Check3(4)", true}, {u"Combo4(1)", false}}},
        {u"Check3(1)", {{u"Combo4(1)", true}, {u"Combo4(2)", false}}},
        {u"Check3(2)", {{u"Combo4(2)", true}, {u"Combo4(3)", false}}},
        {u"Check3(3)", {{u"Combo4(4)", true}, {u"Combo4(3)", true}}},
        {u"Check3(4)", {{u"Combo4(0)", true}, {u"Check3(4)", true}}},
        {u"Check3(0)", {{u"Combo4(0)", false}, {u"Check3(4)", false}, {u"Combo4(1)", true}}},
        {u"Check3(3)", {{u"Combo4(4)", false}, {u"Combo4(3)", false}}},
        {u"Option3(1)", {{u"Frame6(0)", true}, {u"Frame6(1)", true}, {u"Frame6(2)", true}}},
        {u"Option3(2)", {{u"Frame6(0)", true}, {u"Frame6(1)", true}, {u"Frame6(2)", true}}},
        {u"Option3(7)", {{u"Frame6(0)", true}, {u"Frame6(2)", true}}},
        {u"Option3(0)", {{u"Frame6(0)", false}, {u"Frame6(1)", false}, {u"Frame6(2)", false}}},
        {u"chkUseSeiriPrev", {{u"Frame10", true}, {u"Frame7", true}, {u"txtSeiriPlgDir", true}}},
        {u"chkUseSeiriPrev", {{u"Frame10", false}, {u"Frame7", false}}},
    };
    dialog.show();
    // Set while the box is still disabled, so that the check after the steps can tell a kept value
    // from a reset one.
    child<QComboBox>(QStringLiteral("Combo4(0)"))->setCurrentIndex(5);
    for (const Step &step : steps) {
        click(QString::fromUtf16(step.click));
        for (const auto &[name, expected] : step.usable)
            EXPECT_EQ(usable(QString::fromUtf16(name)), expected)
                << QString::fromUtf16(step.click).toStdString() << " → "
                << QString::fromUtf16(name).toStdString();
    }
    // Disabled controls keep their values.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo4(0)"))->currentIndex(), 5);
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check3(4)"))->isChecked());
    // Option3(2) is still checked after the clicks on Option3(7) and Option3(0), so those two
    // belong to other groups.
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("Option3(2)"))->isChecked());
}

// Changes fields on several pages, clicks OK and compares first the stored options and then the
// calls made to the control panel.
TEST_F(OptionDialog, OkWritesTheWidgetsBackAndAppliesThemInOrder)
{
    dialog.show();
    child<QLineEdit>(QStringLiteral("Text2(1)"))->setText(QStringLiteral("/data/放送"));
    click(QStringLiteral("Check2"));
    child<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(3);
    click(QStringLiteral("Option3(1)"));
    click(QStringLiteral("Option3(5)"));
    click(QStringLiteral("Check3(3)"));
    child<QComboBox>(QStringLiteral("Combo4(4)"))->setCurrentIndex(149);
    click(QStringLiteral("Option6(0)"));
    click(QStringLiteral("Option2(3)"));
    child<QLineEdit>(QStringLiteral("txtSelectSound(10)"))->setText(QStringLiteral("three.wav"));
    click(QStringLiteral("Option4(2)")); // its frame is disabled: no effect
    // Ticking the preview enables the frame around Option4, so the same click that had no effect
    // just before now counts.
    click(QStringLiteral("chkUseSeiriPrev"));
    click(QStringLiteral("Option4(2)"));
    // Selects the middle entry of the colours kept per backlight mode; the log below therefore
    // shows the ticket number colour 0000C000 and ends with "Option4_Click 1".
    targets.backlightMode = 1;
    // Nothing reaches the options before "OK".
    EXPECT_TRUE(options.tapeFolder.isEmpty());

    click(QStringLiteral("Command4"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(options.tapeFolder, u"/data/放送"_qs);
    EXPECT_TRUE(options.zeroPadTicketNumbers);
    // Combo2 was set to index 3, and the same 3 appears in the log as the first number of
    // "SeirikenNumSet 3 1"; the 1 after it is the zero padding ticked with Check2.
    EXPECT_EQ(options.numberingMode, core::NumberingMode::NashiThenTwo);
    EXPECT_EQ(options.panelPictureRule, core::PanelPictureRule::PerMode);
    EXPECT_EQ(options.panelPictures,
              (core::PerBacklight<core::PanelPicture>{
                  core::PanelPicture::BuiltIn, core::PanelPicture::BuiltIn, core::PanelPicture::UserFile}));
    EXPECT_TRUE(options.infoDigits.column.shown);
    // The stored column is the index: 149 stands for the entry that reads "150".
    EXPECT_EQ(options.infoDigits.columnIndex, 149);
    EXPECT_EQ(options.stepSoundTiming, core::SoundTiming::WaitForEnd);
    EXPECT_EQ(options.tapeSoundRule, core::TapeSoundRule::ByFlag);
    // The sound fields map to the array with an offset: field 10 is element 2, and the long path
    // test further down pairs field 9 with element 1.
    EXPECT_EQ(options.stepColumnSounds[2], u"three.wav"_qs);
    EXPECT_EQ(options.ticketDateMode, core::TicketDateMode::Fixed);
    EXPECT_TRUE(options.ticketPreviewUsed);
    // The full list is compared, so an extra call, a missing one or a change of order fails. The
    // backlight call comes last.
    EXPECT_EQ(targets.log, (QStringList{
                               u"setSeiriNumVisible 1"_qs,
                               u"SeirikenNumSet 3 1"_qs,
                               u"setSeiriNumColor 0000C000"_qs,
                               u"setDegitColors 00808080 00969696 0072D2F8"_qs,
                               u"setTimeDegitColors 00808080 00969696 0072D2F8"_qs,
                               u"setChimeiColors 00808080 0000FFFF"_qs,
                               u"setChimeiFontMode -1"_qs,
                               u"setChimeiFontBold 0"_qs,
                               u"Option4_Click 1"_qs,
                           }));
}

// Calls SetProp() directly, with the values set in the options and no control involved. The three
// colours differ, so the log tells which entry was taken: mode 1 has to give 00000002.
TEST_F(OptionDialog, SetPropFollowsTheBacklightButtons)
{
    options.ticketNumberColours = {0x00000001, 0x00000002, 0x00000003};
    options.ticketNumbersShown = false;
    struct Case {
        int backlight;
        const char16_t *colour;
        const char16_t *applied;
    };
    for (const Case &c :
         {Case{0, u"00000001", u"0"}, Case{1, u"00000002", u"1"}, Case{2, u"00000003", u"2"}}) {
        // Cleared for each mode, because calls() would otherwise return the entries of earlier
        // passes as well.
        targets.log.clear();
        targets.backlightMode = c.backlight;
        dialog.SetProp();
        EXPECT_EQ(targets.calls(u"setSeiriNumVisible"_qs), QStringList{u"setSeiriNumVisible 0"_qs});
        EXPECT_EQ(targets.calls(u"setSeiriNumColor"_qs),
                  QStringList{u"setSeiriNumColor "_qs + QString::fromUtf16(c.colour)});
        EXPECT_EQ(targets.log.last(), u"Option4_Click "_qs + QString::fromUtf16(c.applied));
    }
}

TEST_F(OptionDialog, ShowingReloadsTheOptionsAndOkIsTheOnlyWayOut)
{
    dialog.show();
    child<QLineEdit>(QStringLiteral("Text2(0)"))->setText(QStringLiteral("typed"));
    dialog.reject(); // Escape
    EXPECT_TRUE(dialog.isVisible());
    // close() returns false when the dialog turns the request down, and the window has to stay
    // visible.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    // hide() is the test's own way to take the window down without OK. The option is changed while
    // it is hidden, so the next show() must replace "typed" with "stored".
    dialog.hide();
    options.fareFolder = QStringLiteral("stored");
    dialog.show();
    EXPECT_EQ(text(QStringLiteral("Text2(0)")), u"stored"_qs);
}

TEST_F(OptionDialog, FolderPickersStoreTheAnswerExactly)
{
    dialog.show();
    child<QLineEdit>(QStringLiteral("Text2(0)"))->setText(QStringLiteral("old"));
    // Three clicks use these up in order: a cancelled picker, a path with a backslash and a path
    // with a trailing slash. The last two must arrive unchanged, with no conversion of separators.
    library.folders = {QString(), QStringLiteral("C:\\運賃"), QStringLiteral("/srv/放送/")};
    click(QStringLiteral("Command3(0)"));
    EXPECT_EQ(text(QStringLiteral("Text2(0)")), u"old"_qs); // cancelled
    click(QStringLiteral("Command3(0)"));
    EXPECT_EQ(text(QStringLiteral("Text2(0)")), u"C:\\運賃"_qs);
    click(QStringLiteral("Command3(1)"));
    EXPECT_EQ(text(QStringLiteral("Text2(1)")), u"/srv/放送/"_qs);
    // The cancelled call is logged as well, hence three equal entries.
    EXPECT_EQ(library.log, QStringList(3, u"Zt3FolderDlg フォルダーを選択してください"_qs));
    EXPECT_EQ(library.lastOwner, &dialog);
}

TEST_F(OptionDialog, FilePickersPassTheirFiltersAndTitles)
{
    dialog.show();
    // The filter is a flat list of pairs, the visible text followed by its pattern.
    const QStringList soundFilter{u"Waveサウンド(*.wav)"_qs,   u"*.wav"_qs,
                                  u"MP3サウンド(*.mp3)"_qs,    u"*.mp3"_qs,
                                  u"MIDIシーケンス(*.mid)"_qs, u"*.mid"_qs};
    for (const int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        const QString box = QStringLiteral("txtSelectSound(%1)").arg(i);
        child<QLineEdit>(box)->setText(QStringLiteral("keep.wav"));
        // The first answer is empty, so the first click must leave "keep.wav" in place; the second
        // brings the new path.
        library.files = {QString(), QStringLiteral("/snd/音%1.mp3").arg(i)};
        click(QStringLiteral("cmdSelectSound(%1)").arg(i));
        EXPECT_EQ(text(box), u"keep.wav"_qs) << i;
        click(QStringLiteral("cmdSelectSound(%1)").arg(i));
        EXPECT_EQ(text(box), QStringLiteral("/snd/音%1.mp3").arg(i));
        EXPECT_EQ(library.filters.back(), soundFilter);
        // The empty brackets hold the initial name: the picker is not given the "keep.wav" that
        // stands in the field.
        EXPECT_EQ(library.log.back(), u"Zt3FileDlg 0 [] サウンドの選択"_qs);
    }
    // Makes the frames Frame6(0) to Frame6(2) usable, as a click on a disabled picker button would
    // do nothing.
    click(QStringLiteral("Option3(1)"));
    for (int i = 0; i < 3; ++i) {
        library.files = {QStringLiteral("/pic/%1.bmp").arg(i)};
        click(QStringLiteral("Command6(%1)").arg(i));
        EXPECT_EQ(text(QStringLiteral("txtSelectPanel(%1)").arg(i)), QStringLiteral("/pic/%1.bmp").arg(i));
        EXPECT_EQ(library.filters.back(),
                  (QStringList{u"ビットマップ(*.bmp)"_qs, u"*.bmp"_qs, u"GIF画像(*.gif)"_qs, u"*.gif"_qs,
                               u"JPEG画像(*.jpg)"_qs, u"*.jpg"_qs}));
        EXPECT_EQ(library.log.back(), u"Zt3FileDlg 0 [] パネル画像の選択"_qs);
    }
}

// The first click is cancelled and yet delivers a new custom table, which must reach the options
// at once. The second click shows that the next picker, opened from another button, receives that
// table.
TEST_F(OptionDialog, ColourPickerStartsAtTheButtonAndSharesTheCustomColours)
{
    dialog.show();
    platform::CustomColours custom{};
    custom[16] = 0x00ABCDEF;
    // A value that occurs nowhere else, to prove that the table handed to the picker is the one in
    // the options.
    options.custColors[0] = 0x00010203;
    library.customAnswer = custom;
    library.colours = {std::nullopt, 0x00123456};
    click(QStringLiteral("Command5(1)"));
    EXPECT_EQ(library.colourOnEntry.back(), 0x0000C000u);
    EXPECT_EQ(library.customOnEntry.back()[0], 0x00010203u);
    EXPECT_EQ(colourOf(QStringLiteral("Command5(1)")), 0x0000C000u); // cancelled
    EXPECT_EQ(options.custColors, custom);                           // the table is live even before "OK"
    // Without an answer the fake leaves the table alone, so the next call records exactly what the
    // dialog passed in.
    library.customAnswer.reset();
    click(QStringLiteral("Command9(0)"));
    EXPECT_EQ(library.customOnEntry.back(), custom);
    EXPECT_EQ(colourOf(QStringLiteral("Command9(0)")), 0x00123456u);
}

// The first click chooses 00112233, which becomes the preview's background. The second is
// cancelled, but the preview must still be given the colours of all three buttons again.
TEST_F(OptionDialog, DigitColourButtonsRedrawThePreviewEvenWhenCancelled)
{
    dialog.show();
    auto *preview = child<controls::M_Degit>(u"M_Degit1"_qs);
    library.colours = {0x00112233, std::nullopt};
    click(QStringLiteral("Command8(0)"));
    EXPECT_EQ(preview->BackColor(), 0x00112233u);
    // Blackens two preview colours behind the dialog's back. If they return to 0072D2F8 and
    // 00969696 after the cancelled click, the redraw really took place.
    preview->setDegitForeColor(0);
    preview->setBaseForeColor(0);
    click(QStringLiteral("Command8(2)"));
    EXPECT_EQ(preview->DegitForeColor(), 0x0072D2F8u);
    EXPECT_EQ(preview->BaseForeColor(), 0x00969696u);
    EXPECT_EQ(preview->BackColor(), 0x00112233u);
}

TEST_F(OptionDialog, DatePickerWritesYearMonthDay)
{
    click(QStringLiteral("chkUseSeiriPrev"));
    auto *label = child<QLabel>(QStringLiteral("Label10"));
    label->setText(QStringLiteral("2025/03/04"));
    platform::DateRecord first, second;
    first.year = 2026, first.month = 1, first.day = 5, first.dayOfWeek = 1;
    second.year = 2026, second.month = 12, second.day = 9;
    // Cancelled first, which must keep the old text; then two dates with one-digit parts, to show
    // the padding: month 1 and day 5 become "01/05".
    library.dates = {std::nullopt, first, second};
    click(QStringLiteral("Command7"));
    EXPECT_EQ(label->text(), u"2025/03/04"_qs);
    click(QStringLiteral("Command7"));
    EXPECT_EQ(label->text(), u"2026/01/05"_qs);
    click(QStringLiteral("Command7"));
    EXPECT_EQ(label->text(), u"2026/12/09"_qs);
    // Each picker call starts from a record of zeros, even when the label already shows a date.
    // The fields are summed, which is enough to notice a single positive one.
    for (const platform::DateRecord &entry : library.dateOnEntry)
        EXPECT_EQ(entry.year + entry.month + entry.day + entry.dayOfWeek + entry.hour + entry.minute +
                      entry.second + entry.milliseconds,
                  0);
}

TEST_F(OptionDialog, OpenFolderHandsOnOnlyAnExistingFolder)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("run.sh"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch hacked\n");
    file.close();
    // The execute permission makes this a program that could be started; the dialog must still not
    // hand it on, because it is a file and not a folder.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        QString path;
        bool opens;
    };
    // Only the first path names an existing folder. The others are a file, an empty text, a name
    // that does not exist and the folder's path with extra text behind it, which as a whole names
    // no folder.
    for (const Case &c : {Case{dir.path(), true}, Case{program, false}, Case{QString(), false},
                          Case{dir.filePath(QStringLiteral("missing")), false},
                          Case{dir.path() + QStringLiteral("; touch hacked"), false}}) {
        opened.clear();
        dialog.show();
        child<QLineEdit>(QStringLiteral("Text2(1)"))->setText(c.path);
        click(QStringLiteral("Command10(1)"));
        if (c.opens)
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(c.path)});
        else
            EXPECT_TRUE(opened.isEmpty()) << c.path.toStdString();
    }
    // The refused paths are passed over silently, without a message box.
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(OptionDialog, PlginChoiceKeepsThePreviousOneWhenRefused)
{
    click(QStringLiteral("chkUseSeiriPrev"));
    plugins.accepted = {u"/p/good.4SP"_qs};
    // One answer for each click on Command1: cancelled, accepted and refused.
    library.files = {QString(), u"/p/good.4SP"_qs, u"/p/bad.4SP"_qs};
    click(QStringLiteral("Command1")); // cancelled: nothing at all
    EXPECT_TRUE(plugins.log.isEmpty());
    EXPECT_EQ(library.filters.back(), (QStringList{u"整理券プラグイン(*.4SP)"_qs, u"*.4SP"_qs}));
    EXPECT_EQ(library.log.back(), u"Zt3FileDlg 0 [] プラグインの選択"_qs);
    click(QStringLiteral("Command1"));
    EXPECT_EQ(text(QStringLiteral("txtSeiriPlgDir")), u"/p/good.4SP"_qs);
    messenger.expect();
    click(QStringLiteral("Command1"));
    // The company list is cleared before each attempt, whatever its outcome. That is why a refused
    // file costs the companies while the path and the list of lines stay.
    EXPECT_EQ(plugins.log, (QStringList{u"clearCompanyList"_qs, u"SetPlgin /p/good.4SP"_qs,
                                        u"clearCompanyList"_qs, u"SetPlgin /p/bad.4SP"_qs}));
    EXPECT_EQ(text(QStringLiteral("txtSeiriPlgDir")), u"/p/good.4SP"_qs);
    // The fake page returns one line for an accepted file, so this is still the line of good.4SP.
    EXPECT_EQ(child<QListWidget>(u"List1"_qs)->count(), 1);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, u"指定したファイルはプラグインでないか、内容が不正です"_qs);
    EXPECT_EQ(messenger.shown[0].title, u"プラグインロードエラー"_qs);
    EXPECT_EQ(messenger.shown[0].icon, core::Message::Icon::Critical);

    // Filled by hand, so that the clearing done by Command11 can be seen.
    child<QPlainTextEdit>(u"txtPlginComment"_qs)->setPlainText(QStringLiteral("notes"));
    click(QStringLiteral("Command11"));
    EXPECT_TRUE(text(QStringLiteral("txtSeiriPlgDir")).isEmpty());
    EXPECT_EQ(child<QListWidget>(u"List1"_qs)->count(), 0);
    EXPECT_TRUE(child<QPlainTextEdit>(u"txtPlginComment"_qs)->toPlainText().isEmpty());
    EXPECT_EQ(dialog.SetPlgin(QString()), 0);
}

TEST_F(OptionDialog, SetOptionInfoRunsTheFollowUps)
{
    core::Options saved;
    saved.ticketPreviewUsed = true;
    saved.ticketPluginPath = QStringLiteral("/p/good.4SP");
    saved.digitColours = {0x00010101, 0x00020202, 0x00030303};
    saved.panelPictureRule = core::PanelPictureRule::PerMode;
    saved.infoDigits.stopPosition.shown = true;
    plugins.accepted = {saved.ticketPluginPath};
    targets.backlightMode = 1;

    // Loading sets the options, the frames and the digit preview and then applies the backlight
    // and the plug-in. The colours are not sent to the panel here; the log holds just the
    // backlight call.
    EXPECT_FALSE(load(core::optionInfoOf(saved)));
    EXPECT_EQ(options.panelPictureRule, core::PanelPictureRule::PerMode);
    for (const char16_t *shown : {u"Frame10", u"Frame7", u"Frame6(1)", u"Combo4(0)"})
        EXPECT_TRUE(usable(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString();
    EXPECT_EQ(child<controls::M_Degit>(u"M_Degit1"_qs)->BackColor(), 0x00010101u);
    EXPECT_EQ(child<controls::M_Degit>(u"M_Degit1"_qs)->DegitForeColor(), 0x00030303u);
    EXPECT_EQ(targets.log, QStringList{u"Option4_Click 1"_qs});
    EXPECT_EQ(plugins.log, QStringList{u"SetPlgin /p/good.4SP"_qs});
    EXPECT_EQ(child<QListWidget>(u"List1"_qs)->count(), 1);

    // A refused digit record: the panel record and the backlight stay applied, nothing after it.
    targets.log.clear();
    plugins.log.clear();
    core::OptionInfo damaged = core::optionInfoOf(core::Options{});
    damaged.number(u"Check1") = 0;
    // Combo4(1) has the indices 0 to 39, so 40 is the first value out of range. Check1 belongs to
    // a record that is applied earlier, which shows how far the load got.
    damaged.number(u"Combo4(1)") = 40;
    const auto error = load(damaged);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 380);
    EXPECT_FALSE(options.ticketNumbersShown);
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("Check1"))->isChecked());
    EXPECT_EQ(targets.log, QStringList{u"Option4_Click 1"_qs});
    // Still true from the first load; the defaults in the damaged set would have turned it off,
    // had the load gone on after the error.
    EXPECT_TRUE(options.ticketPreviewUsed);
    EXPECT_TRUE(plugins.log.isEmpty());

    // A refused panel record: no backlight.
    targets.log.clear();
    damaged = core::optionInfoOf(core::Options{});
    // Combo2 has twelve entries, 0 to 11, so 12 is out of range. This record comes before the
    // backlight, and so not even that call is made.
    damaged.number(u"Combo2") = 12;
    EXPECT_TRUE(load(damaged));
    EXPECT_TRUE(targets.log.isEmpty());
}

// Loads settings that differ from the defaults on nearly every page before the dialog has any
// controls, then opens it and compares what it shows. A final OK without changes must give the
// same records back.
TEST_F(OptionDialog, StartUpNeedsNoWidgetsAndTheFirstOpeningShowsWhatWasLoaded)
{
    core::Options saved;
    saved.fareFolder = QStringLiteral("/data/運賃");
    saved.ticketNumbersShown = false;
    saved.ticketNumberColours[1] = 0x00123456;
    saved.numberingMode = core::NumberingMode::NashiThenTwo;
    saved.panelPictureRule = core::PanelPictureRule::PerMode;
    saved.panelPictures[2] = core::PanelPicture::UserFile;
    saved.panelPictureFiles[2] = QStringLiteral("night.bmp");
    saved.digitColours = {0x00010101, 0x00020202, 0x00030303};
    saved.infoDigits.stopPosition.shown = true;
    saved.infoDigits.stopPosition.slot = 5;
    saved.stopNameFontMode = 2;
    saved.stopNameBold = true;
    saved.stepSound = QStringLiteral("step.mp3");
    saved.stepSoundRule = core::StepSoundRule::Always;
    saved.stepSoundColumn = 9;
    saved.ticketPreviewUsed = true;
    saved.ticketPluginPath = QStringLiteral(K27_SOURCE_DIR "/data/plugins/barcode-ticket.4SP");
    saved.ticketDateMode = core::TicketDateMode::Fixed;
    saved.fixedTicketDate = QStringLiteral("2024/01/02");
    const core::OptionInfo info = core::optionInfoOf(saved);

    // What main() and LoadIni do, with the real plug-in calls.
    platform::QtCompanionLibrary tickets;
    QComboBox companies;
    // No preview callback is given: an empty function has to be accepted.
    settings::PluginSelectionPage page(tickets, &companies, {});
    dialog.setPlginPage(&page);
    dialog.setStopNamePageEnabled(false);
    EXPECT_FALSE(load(info));
    dialog.SetProp();
    // Turning the loaded options back into records gives the input again, before a control has
    // been involved.
    EXPECT_EQ(core::optionInfoOf(options), info);
    EXPECT_EQ(companies.count(), 3); // the control panel's part happens at load
    // Asks findChild directly, since the fixture's child() would build the very widgets that must
    // not exist yet.
    EXPECT_EQ(dialog.findChild<QWidget *>(), nullptr) << "start-up built the dialog's widgets";

    dialog.show();
    // Reduces a control to text, so that one table can cover fields, lists, buttons and labels.
    // Other types give an empty string.
    const auto shown = [this](const QString &name) -> QString {
        QWidget *widget = child(name);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            return combo->currentText();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->isChecked() ? u"checked"_qs : u"unchecked"_qs;
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return {};
    };
    // Stored indices appear one higher in the lists: slot 5 reads "6" in Combo4(0) and sound
    // column 9 reads "10" in Combo1.
    const std::pair<const char16_t *, QString> expected[] = {
        {u"Text2(0)", saved.fareFolder},
        {u"Check1", u"unchecked"_qs},
        {u"Combo2", u"「なし」、2,3... 40"_qs},
        {u"Option3(1)", u"checked"_qs},
        {u"Option3(5)", u"checked"_qs},
        {u"txtSelectPanel(2)", saved.panelPictureFiles[2]},
        {u"Check3(0)", u"checked"_qs},
        {u"Combo4(0)", u"6"_qs},
        {u"Combo3", settings::texts::kFontModes[2]},
        {u"Check4", u"checked"_qs},
        {u"txtSelectSound(7)", saved.stepSound},
        {u"Option2(0)", u"checked"_qs},
        {u"Combo1", u"10"_qs},
        {u"chkUseSeiriPrev", u"checked"_qs},
        {u"txtSeiriPlgDir", saved.ticketPluginPath},
        {u"Option4(2)", u"checked"_qs},
        {u"Label10", saved.fixedTicketDate},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(shown(QString::fromUtf16(name)), value) << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(colourOf(u"Command5(1)"_qs), 0x00123456u);
    EXPECT_EQ(child<controls::M_Degit>(u"M_Degit1"_qs)->BackColor(), 0x00010101u);
    EXPECT_EQ(child<controls::M_Degit>(u"M_Degit1"_qs)->DegitForeColor(), 0x00030303u);
    EXPECT_FALSE(child(u"Option1(3)"_qs)->isEnabled());
    for (const char16_t *usableNow : {u"Frame6(2)", u"Combo4(0)", u"Frame10", u"Frame7"})
        EXPECT_TRUE(usable(QString::fromUtf16(usableNow))) << QString::fromUtf16(usableNow).toStdString();
    // The plug-in page as the library fills it directly.
    EXPECT_EQ(child<QPlainTextEdit>(u"txtPlginComment"_qs)->toPlainText(),
              tickets.plgComment(saved.ticketPluginPath));
    ASSERT_EQ(child<QListWidget>(u"List1"_qs)->count(), 10);
    EXPECT_EQ(child<QListWidget>(u"List1"_qs)->item(5)->text(), u"バーコード本数 ---> 2"_qs);

    // "OK" without a change gives back the same records.
    click(u"Command4"_qs);
    EXPECT_EQ(core::optionInfoOf(options), info);
}

// Paths with letters Shift_JIS cannot hold (é, Korean, an emoji, a kanji outside JIS X 0208 and
// the IBM extensions), as real folders and files: typed into a field, OK says so naming the field
// and the path and keeps the dialog open on that field; returned by a picker, the field keeps its
// text. A path the settings file already held is kept as it stands.
TEST_F(OptionDialog, PathsTheSettingsFileCannotHoldAreRefusedByName)
{
    QTemporaryDir dir;
    const QStringList odd{u"café"_qs, u"정류장"_qs, u"bus🚌"_qs, u"𠮷野"_qs};
    // One mkpath call per name creates both the folder and the entry inside it, so that the folder
    // fields and the file fields each get a path that exists.
    for (const QString &name : odd)
        ASSERT_TRUE(QDir(dir.path()).mkpath(name + u"/音.wav"_qs)) << name.toStdString();
    struct Field {
        QString edit;
        QString picker;
        QString name;
        int page;
    };
    // For each field its edit box, the button of its picker, the name the message must use and the
    // index of its page. Three folder, picture and sound pages are covered besides the plug-in
    // page.
    const std::vector<Field> fields = {
        {u"Text2(0)"_qs, u"Command3(0)"_qs, u"運賃データ(*.hy3)のあるフォルダー"_qs, 0},
        {u"Text2(1)"_qs, u"Command3(1)"_qs, u"放送用データ(*****Tp.csv)のあるフォルダー"_qs, 0},
        {u"txtSelectPanel(1)"_qs, u"Command6(1)"_qs, u"ON1の画像"_qs, 1},
        {u"txtSelectSound(0)"_qs, u"cmdSelectSound(0)"_qs, u"系統設定時のサウンド"_qs, 4},
        {u"txtSelectSound(9)"_qs, u"cmdSelectSound(9)"_qs, u"送り・戻し時のサウンド（「2」の場合）"_qs, 4},
        {u"txtSelectSound(4)"_qs, u"cmdSelectSound(4)"_qs, u"放送前のサウンド（「1」の場合）"_qs, 4},
        {u"txtSeiriPlgDir"_qs, u"Command1"_qs, u"整理券プラグイン"_qs, 5},
    };
    options.tapeFolder = dir.filePath(u"café"_qs); // read from a settings file: kept as it stands
    dialog.show();
    click(u"Option3(1)"_qs);
    click(u"chkUseSeiriPrev"_qs);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &f = fields[i];
        SCOPED_TRACE(f.edit.toStdString());
        // The four names are used in turn: field 0 takes café, and field 4 takes it again, with
        // /音.wav added. Fields on page 0 expect folders and so get the bare folder path.
        const QString path =
            dir.filePath(odd[qsizetype(i) % odd.size()] + (f.page == 0 ? QString() : u"/音.wav"_qs));
        const QString before = text(f.edit);

        messenger.shown.clear();
        messenger.expect();
        (f.page == 0 ? library.folders : library.files) = {path};
        click(f.picker);
        EXPECT_EQ(text(f.edit), before);
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(
            messenger.shown[0].text,
            u"「"_qs + f.name +
                u"」のパスには、設定ファイル（Shift_JIS）で表せない文字が含まれているため保存できません。\r\n\r\n"_qs +
                path + u"\r\n\r\n表せる文字だけの名前の場所を選んでください。"_qs);
        EXPECT_EQ(messenger.shown[0].title, u"ミトラVer4"_qs);

        messenger.shown.clear();
        messenger.expect();
        // Moves to page 2, which none of the fields is on, so that the refusal has to bring the
        // right page to the front by itself.
        click(u"Option1(2)"_qs);
        child<QLineEdit>(f.edit)->setText(path);
        // A copy of all options, to prove that a refused OK stores nothing, not even the fields
        // that were in order.
        const core::Options kept = options;
        click(u"Command4"_qs);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_TRUE(messenger.shown[0].text.contains(f.name));
        EXPECT_TRUE(messenger.shown[0].text.contains(path));
        EXPECT_EQ(child<QStackedWidget>(u"Pages"_qs)->currentIndex(), f.page);
        EXPECT_EQ(options, kept);
        // Restores the old text, so that the next pass has a single unacceptable field and its
        // message names that one.
        child<QLineEdit>(f.edit)->setText(before);
    }

    // With every changed path one the file can hold, OK closes and stores them.
    messenger.shown.clear();
    click(u"Command4"_qs);
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_FALSE(dialog.isVisible());
    // The café path from the settings file was never edited, so OK accepts it although the same
    // letters were refused when newly entered.
    EXPECT_EQ(options.tapeFolder, dir.filePath(u"café"_qs));
}

// A path longer than a line edit keeps by default (40 000 characters), as a settings file may hold
// it: shown and given back whole by OK.
TEST_F(OptionDialog, AVeryLongPathFromTheFileComesBackWhole)
{
    // With ".wav" this makes 40004 characters, while a QLineEdit cuts its text at 32767 unless its
    // limit is raised.
    options.stepColumnSounds[1] = QString(40000, u'x') + u".wav"_qs;
    const core::Options loaded = options;
    dialog.show();
    EXPECT_EQ(text(u"txtSelectSound(9)"_qs), loaded.stepColumnSounds[1]);
    click(u"Command4"_qs);
    EXPECT_FALSE(dialog.isVisible());
    // Comparing all the options also shows that OK changes nothing else when no control was
    // touched.
    EXPECT_EQ(options, loaded);
}

namespace {

// A sound file that cannot be played is marked where it is named, with the reason as its tool tip;
// naming another file takes the mark away.
TEST_F(OptionDialog, TheSoundPageSaysWhyASoundCannotPlay)
{
    // Stands in for the check of sound files: a reason for one path, and an empty string, meaning
    // no problem, for any other.
    dialog.setSoundProblems([](const QString &path) {
        return path == u"/sounds/cut.wav" ? u"File contains data in an unknown format."_qs : QString();
    });
    options.stepSound = QStringLiteral("/sounds/cut.wav");
    dialog.show();
    QLineEdit *step = child<QLineEdit>(QStringLiteral("txtSelectSound(7)"));
    // A field without a problem serves as reference for the normal text colour, so the test does
    // not depend on a particular colour.
    const QLineEdit *other = child<QLineEdit>(QStringLiteral("txtSelectSound(0)"));
    EXPECT_EQ(step->toolTip(), u"File contains data in an unknown format."_qs);
    EXPECT_NE(step->palette().color(QPalette::Text), other->palette().color(QPalette::Text));
    // The mark must go as soon as the text changes, before OK is clicked.
    step->setText(QStringLiteral("/sounds/good.wav"));
    EXPECT_TRUE(step->toolTip().isEmpty());
    EXPECT_EQ(step->palette().color(QPalette::Text), other->palette().color(QPalette::Text));
    click(QStringLiteral("Command4"));
}

} // namespace
