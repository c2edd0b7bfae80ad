/*
 * Runs the companion library's modal dialogs without a user and checks what they show, what they
 * return and which of the caller's variables they change. A library call blocks until its dialog
 * closes, so each test first queues an answer with whenDialogOpens; the dialog's own event loop
 * then runs it, and it inspects, edits and closes the dialog. Cancelled dialogs must leave the
 * caller's values as they were. The file filter and byte helpers are plain functions and are
 * tested without a dialog.
 */
#include "platform/CompanionDialogs.h"
#include "platform/FileFilter.h"
#include "platform/JapaneseTranslations.h"
#include "platform/QtCompanionLibrary.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using platform::QtCompanionLibrary;

namespace {

// Answers the next modal dialog once it is open: `answer` gets the dialog and closes it.
void whenDialogOpens(std::function<void(QDialog &)> answer)
{
    // The timer fires only once an event loop runs, which is inside the blocking call that
    // follows. The answer is copied into the lambda because this function has returned by then.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // With no modal dialog active yet, a new timer is queued for a later pass of the loop. An
        // answer whose dialog does not open in its own test would stay queued and meet the next
        // dialog.
        if (!dialog)
            return whenDialogOpens(answer);
        // The picture is taken before the answer, so it shows the dialog as it opened. Its file
        // name is the class name after the last "::", so a later dialog of the same class replaces
        // it.
        if (const QByteArray dir = qgetenv("K27_DIALOG_PNG_DIR"); !dir.isEmpty())
            dialog->grab().save(QString::fromLocal8Bit(dir) + u'/' +
                                QString::fromLatin1(dialog->metaObject()->className()).section(u"::"_s, -1) +
                                u".png"_s);
        answer(*dialog);
    });
}

QPushButton *button(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    // A dialog may hold several button boxes; the first one with the wanted standard button wins.
    // The callers use the result at once, so the dialog must have that button.
    for (auto *box : dialog.findChildren<QDialogButtonBox *>())
        if (QPushButton *b = box->button(which))
            return b;
    return nullptr;
}

class CompanionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The translator has to be in place before a dialog is built, because Qt's standard texts
        // are looked up then.
        platform::installJapaneseTranslations(app);
        child = new QWidget(&owner);
    }

    // Members are built in this order, and a QWidget needs an existing QApplication, so `app` must
    // stay ahead of `owner`.
    QApplication &app = support::qtApplication();
    QtCompanionLibrary library;
    QWidget owner;
    QWidget *child = nullptr; // the field that asks, inside the owner window
};

TEST_F(CompanionDialogsTest, QtSpeaksJapanese)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"はい(&Y)"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"いいえ(&N)"_s);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), u"キャンセル"_s);
    EXPECT_TRUE(platform::installJapaneseTranslations(support::qtApplication())); // once is enough
    // SetUp has installed the translations for this same application already, so a count of 1
    // shows that repeated calls add no second translator.
    EXPECT_EQ(support::qtApplication().findChildren<QTranslator *>(u"qtbase_ja"_s).size(), 1);
}

TEST_F(CompanionDialogsTest, DigitSettingsAcceptedWriteTheChoiceBack)
{
    std::int16_t zeroMode = 0, shift = 0, fillZero = 0;
    // The fields are asked for by object name, so these names are part of what the dialog must
    // keep. The caller passes the child, yet the parent is the window around it.
    whenDialogOpens([&](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), &owner);
        EXPECT_TRUE(d.isModal());
        EXPECT_TRUE(d.findChild<QRadioButton *>(u"ZeroMode(0)"_s)->isChecked());
        auto *shiftBox = d.findChild<QSpinBox *>(u"Shift"_s);
        auto *fillBox = d.findChild<QSpinBox *>(u"FillZero"_s);
        EXPECT_EQ(shiftBox->maximum(), 3); // Keta 4
        EXPECT_EQ(fillBox->maximum(), 4);
        EXPECT_EQ(button(d, QDialogButtonBox::Cancel)->text(), u"キャンセル"_s);
        d.findChild<QRadioButton *>(u"ZeroMode(2)"_s)->click();
        shiftBox->setValue(2);
        fillBox->setValue(9); // held to Keta
        button(d, QDialogButtonBox::Ok)->click();
    });
    // 1 means accepted. With Keta 4 the 9 typed into FillZero was cut to the spin box's maximum of
    // 4, and that 4 is what comes back.
    EXPECT_EQ(library.Call_dlg100(child, 4, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(zeroMode, 2);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(fillZero, 4);
}

TEST_F(CompanionDialogsTest, DigitSettingsCancelledLeaveTheValues)
{
    // The starting values are not zero, so a result that was cleared could not pass for one left
    // alone.
    std::int16_t zeroMode = 3, shift = 1, fillZero = 2;
    whenDialogOpens([](QDialog &d) {
        EXPECT_TRUE(d.findChild<QRadioButton *>(u"ZeroMode(3)"_s)->isChecked());
        EXPECT_EQ(d.findChild<QSpinBox *>(u"Shift"_s)->value(), 1);
        d.findChild<QRadioButton *>(u"ZeroMode(0)"_s)->click();
        d.findChild<QSpinBox *>(u"FillZero"_s)->setValue(0);
        button(d, QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(library.Call_dlg100(child, 6, zeroMode, shift, fillZero), 0);
    EXPECT_EQ(zeroMode, 3);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(fillZero, 2);
}

TEST_F(CompanionDialogsTest, AnUncheckedZeroModeStaysUnlessOneIsPicked)
{
    // Values loaded from a saved layout are not checked; the dialog shows no mode then.
    platform::DigitSettingsDialog dialog(4, 7, 0, 0);
    for (int m = 0; m < 4; ++m)
        EXPECT_FALSE(dialog.findChild<QRadioButton *>(u"ZeroMode(%1)"_s.arg(m))->isChecked());
    // No button stands for 7, so the dialog carries the number through until one of the four is
    // clicked.
    EXPECT_EQ(dialog.zeroMode(), 7);
    dialog.findChild<QRadioButton *>(u"ZeroMode(1)"_s)->click();
    EXPECT_EQ(dialog.zeroMode(), 1);
}

TEST_F(CompanionDialogsTest, VersionDialogShowsTheText)
{
    whenDialogOpens([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"バージョン情報"_s);
        // The line breaks arrive as CR LF and are shown as LF, and the one at the end is gone.
        EXPECT_EQ(d.findChild<QLabel *>(u"VersionText"_s)->text(), u"型番：K27\nバージョン：4.0.0"_s);
        d.accept();
    });
    library.Call_dlg110(child, 1, u"型番：K27\r\nバージョン：4.0.0\r\n"_s);
}

TEST_F(CompanionDialogsTest, DatePickerFillsTheDateRecord)
{
    platform::DateRecord date;
    whenDialogOpens([](QDialog &d) {
        auto *calendar = d.findChild<QCalendarWidget *>(u"Calendar"_s);
        // The record passed in is still empty; the calendar opens on today.
        EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
        calendar->setSelectedDate(QDate(2026, 1, 5));
        button(d, QDialogButtonBox::Ok)->click();
    });
    ASSERT_NE(library.Call_dlg111(child, date), 0);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(date.dayOfWeek, 1); // a Monday; 0 = Sunday
    EXPECT_EQ(date.hour, 0);

    platform::DateRecord untouched;
    whenDialogOpens([](QDialog &d) { d.reject(); });
    // Cancelling returns 0 and leaves the record at its initial year 0.
    EXPECT_EQ(library.Call_dlg111(child, untouched), 0);
    EXPECT_EQ(untouched.year, 0);
}

TEST(FileFilter, PairsBecomeQtFilters)
{
    struct Case {
        std::vector<QString> pairs;
        QString filter;
    };
    // Qt reads the patterns from the brackets, parted by spaces, so "*.jpg;*.jpeg" becomes "(*.jpg
    // *.jpeg)". A description that already ends in its patterns gets no second pair of brackets. A
    // description without a partner and a pair with an empty pattern are dropped.
    const Case cases[] = {
        {{u"Waveサウンド(*.wav)"_s, u"*.wav"_s, u"MP3サウンド(*.mp3)"_s, u"*.mp3"_s,
          u"MIDIシーケンス(*.mid)"_s, u"*.mid"_s},
         u"Waveサウンド(*.wav);;MP3サウンド(*.mp3);;MIDIシーケンス(*.mid)"_s},
        {{u"整理券プラグイン(*.4SP)"_s, u"*.4SP"_s}, u"整理券プラグイン(*.4SP)"_s},
        {{u"JPEG画像"_s, u"*.jpg;*.jpeg"_s}, u"JPEG画像 (*.jpg *.jpeg)"_s},
        {{u"JPEG画像(*.jpg;*.jpeg)"_s, u"*.jpg;*.jpeg"_s}, u"JPEG画像(*.jpg *.jpeg)"_s},
        {{u""_s, u"*.*"_s}, u"(*.*)"_s},
        {{u"説明だけ"_s}, QString()},
        {{u"空のパターン"_s, u""_s, u"ビットマップ(*.bmp)"_s, u"*.bmp"_s}, u"ビットマップ(*.bmp)"_s},
        {{}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::qtFileFilter(c.pairs), c.filter);
}

TEST_F(CompanionDialogsTest, FileDialogReturnsTheChosenPathOrNothing)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"chime.wav"_s);
    // The file must exist, since accepting the dialog checks the selection. Opening it for writing
    // creates it empty.
    QFile(wav).open(QIODevice::WriteOnly);
    const std::vector<QString> filter{u"Waveサウンド(*.wav)"_s, u"*.wav"_s, u"MP3サウンド(*.mp3)"_s,
                                      u"*.mp3"_s};

    whenDialogOpens([&](QDialog &d) {
        auto &files = static_cast<QFileDialog &>(d);
        EXPECT_EQ(files.windowTitle(), u"サウンドの選択"_s);
        EXPECT_EQ(files.nameFilters(), (QStringList{u"Waveサウンド(*.wav)"_s, u"MP3サウンド(*.mp3)"_s}));
        EXPECT_EQ(files.parentWidget(), &owner);
        files.setDirectory(dir.path());
        files.selectFile(wav);
        // Called through QDialog, where accept is public; QFileDialog's override is protected but
        // still the one that runs.
        d.accept(); // QFileDialog::accept, which checks the selection
    });
    EXPECT_EQ(library.Zt3FileDlg(child, 0, filter, QString(), u"サウンドの選択"_s), wav);

    whenDialogOpens([](QDialog &d) { d.reject(); });
    EXPECT_EQ(library.Zt3FileDlg(child, 0, filter, QString(), u"サウンドの選択"_s), QString());
}

TEST_F(CompanionDialogsTest, FolderDialogHasThePromptAsTitle)
{
    QTemporaryDir dir;
    whenDialogOpens([&](QDialog &d) {
        auto &files = static_cast<QFileDialog &>(d);
        EXPECT_EQ(files.windowTitle(), u"フォルダーを選択してください"_s);
        EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
        files.setDirectory(dir.path());
        files.selectFile(dir.path());
        d.accept(); // QFileDialog::accept, which checks the selection
    });
    EXPECT_EQ(library.Zt3FolderDlg(child, u"フォルダーを選択してください"_s), dir.path());
}

TEST_F(CompanionDialogsTest, ColourDialogOpensAtTheColourAndKeepsTheCustomTable)
{
    // Entry 0 is 0x010203, so red 03, green 02, blue 01; entry 15 is 16 times that, 0x102030, so
    // red 30, green 20, blue 10.
    platform::CustomColours custom{};
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = std::uint32_t(0x010203 * (i + 1));
    custom[16] = 0x00ABCDEF;
    std::uint32_t colour = 0x0072D2F8; // 0x00BBGGRR: R F8, G D2, B 72

    whenDialogOpens([&](QDialog &d) {
        auto &picker = static_cast<QColorDialog &>(d);
        EXPECT_EQ(picker.currentColor(), QColor(0xF8, 0xD2, 0x72));
        // Qt keeps its custom colours in one table for the whole program, so the library has to
        // load the caller's table before the dialog opens and copy it back afterwards.
        EXPECT_EQ(QColorDialog::customColor(0), QColor(0x03, 0x02, 0x01));
        EXPECT_EQ(QColorDialog::customColor(15), QColor(0x30, 0x20, 0x10));
        QColorDialog::setCustomColor(3, QColor(0x11, 0x22, 0x33)); // the user defines one
        picker.setCurrentColor(QColor(0x10, 0x80, 0xF0));
        picker.accept();
    });
    EXPECT_EQ(library.Zt3ChooseColor(child, colour, custom), 1);
    EXPECT_EQ(colour, 0x00F08010u);
    EXPECT_EQ(custom[3], 0x00332211u);
    EXPECT_EQ(custom[0], 0x00010203u);
    EXPECT_EQ(custom[16], 0x00ABCDEFu); // Qt has 16; the 17th stays

    whenDialogOpens([](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(Qt::red);
        d.reject();
    });
    // Red was picked before the dialog was cancelled, and the colour from the first round still
    // stands.
    EXPECT_EQ(library.Zt3ChooseColor(child, colour, custom), 0);
    EXPECT_EQ(colour, 0x00F08010u);
}

TEST_F(CompanionDialogsTest, OsInfoNamesThisSystem)
{
    const QString os = library.GetOsInfo();
    EXPECT_FALSE(os.isEmpty());
#ifndef Q_OS_WIN
    EXPECT_NE(os, u"Windows Vista"_s);
#endif
}

TEST(ByteHelpers, MeasureInTheMultibyteCodePage)
{
    // Four characters of two bytes and one of a single byte make 9. Positions count bytes from 1,
    // so bytes 3 and 4 are the second character, and 9 lies past the 8 bytes of the shorter text.
    EXPECT_EQ(platform::LenB_ASCII(u"市役所前A"), 9);
    EXPECT_EQ(platform::MidB_ASCII(u"市役所前", 3, 2), u"役"_s);
    EXPECT_EQ(platform::MidB_ASCII(u"市役所前", 9, 2), QString());
}

} // namespace
