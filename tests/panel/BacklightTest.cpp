/*
 * Switches a real form between modes with Option4_Click and reads back the background picture, the
 * colour of the number labels and the messages raised. The picture comes from the shared options,
 * which the form reads at each click, so a test sets them first and clicks afterwards. A user
 * picture that can't be used leaves the built-in face in place, and the mode's label colour is
 * applied regardless. The last tests call the loader and the error text function directly, then a
 * mode that has no button.
 */
#include "PanelFixture.h"

#include "panel/Backlight.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace panel_test;
using namespace Qt::StringLiterals;

namespace {

// Reads WindowText because that is the palette role in which a QLabel draws its text.
QColor labelColour(const panel::Form1 &form, int n)
{
    return form.lblSeiriNum(n)->palette().color(QPalette::WindowText);
}

const QColor kDarkGreen(0, 128, 0), kGreen(0, 192, 0);

class BacklightTest : public PanelTest {
protected:
    // The base constructor has already built the form, and `dir` exists before this body runs, so
    // both can be used here. Each test gets a fresh fixture and therefore its own directory and
    // files.
    BacklightTest()
    {
        form->ModelSetup();
        QImage red(100, 50, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(path(u"small.png"_s));
        QImage blue(600, 300, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        blue.save(path(u"large.bmp"_s));
        // The same valid picture as small.png, so only the leading dot can be the reason for
        // passing it over.
        red.save(path(u".hidden.png"_s));
        // This file exists under a picture's name but can't be decoded, which separates error 481
        // from the missing file case.
        writeFile(u"notes.bmp"_s, "these are words, not pixels");
        QDir(dir.path()).mkdir(u"folder.png"_s);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the constructor that called it. The file is flushed and closed when `file` goes out of
    // scope.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Changes the entries of one mode and leaves the others. An empty name is stored as an empty
    // path, because joining it to the directory would give the directory itself.
    void userPanel(int mode, const QString &name)
    {
        options.panelPictureRule = core::PanelPictureRule::PerMode;
        options.panelPictures[size_t(mode)] = core::PanelPicture::UserFile;
        options.panelPictureFiles[size_t(mode)] = name.isEmpty() ? QString() : path(name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(BacklightTest, BuiltInFaceForEveryModeDiffersOnlyInColour)
{
    // Indexed by mode, not by the order of the clicks. Mode 0 comes last in the loop so that dark
    // green has to replace the green left by mode 2.
    const QColor expected[] = {kDarkGreen, kGreen, kGreen};
    for (std::int16_t mode : {1, 2, 0}) {
        form->Option4_Click(mode);
        EXPECT_EQ(form->picture(), form->imgRes(0));
        for (int n : {1, 20, 40})
            EXPECT_EQ(labelColour(*form, n), expected[mode]) << mode;
    }
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(BacklightTest, UserPicturesAndTheirFailures)
{
    struct Case {
        const char *what;
        QString file; // user panel of ON1; empty = the mode's built-in option is chosen
        bool userChosen;
        bool pictureChanges;
        int error; // 0 = no message
    };
    const Case table[] = {
        {"built-in chosen, file ignored", u"notes.bmp"_s, false, false, 0},
        {"missing file passed over", u"gone.png"_s, true, false, 0},
        {"hidden file does not count", u".hidden.png"_s, true, false, 0},
        {"folder does not count", u"folder.png"_s, true, false, 0},
        {"no path at all", QString(), true, false, 0},
        {"not a picture", u"notes.bmp"_s, true, false, 481},
        {"a picture", u"small.png"_s, true, true, 0},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        if (c.error != 0)
            messenger.expect();
        // Defaults and a click on mode 0 bring back the built-in face and its colour, so nothing
        // left from the previous row can satisfy the checks.
        options = core::Options{};
        messenger.shown.clear();
        form->Option4_Click(0);
        options.panelPictureRule = core::PanelPictureRule::PerMode;
        options.panelPictures[1] = c.userChosen ? core::PanelPicture::UserFile : core::PanelPicture::BuiltIn;
        options.panelPictureFiles[1] = c.file.isEmpty() ? QString() : path(c.file);
        form->Option4_Click(1);

        EXPECT_EQ(form->picture() != form->imgRes(0), c.pictureChanges);
        // Mode 1's green is expected in every row, including the one where loading the picture
        // fails.
        EXPECT_EQ(labelColour(*form, 1), kGreen);
        EXPECT_EQ(labelColour(*form, 40), kGreen);
        if (c.error == 0) {
            EXPECT_TRUE(messenger.shown.empty());
            continue;
        }
        // An assertion that stops the test, since front() on an empty container is undefined.
        ASSERT_EQ(messenger.shown.size(), 1u);
        const core::Message &m = messenger.shown.front();
        EXPECT_EQ(m.title, u"エラー"_s);
        EXPECT_EQ(m.icon, core::Message::Icon::Critical);
        EXPECT_EQ(m.buttons, core::Message::Buttons::Ok);
        EXPECT_EQ(
            m.text,
            u"エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"_s);
    }
}

TEST_F(BacklightTest, UserPictureStandsAtItsOwnSizeFromTheTopLeft)
{
    userPanel(2, u"small.png"_s);
    form->Option4_Click(2);
    ASSERT_EQ(form->picture().size(), QSize(100, 50));
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(logicalPixel(shot, 30, 20), QColor(Qt::red).rgb()); // under no control
    // Row 100 lies below the picture, which is 50 high. A tiled or stretched picture would be red
    // here.
    EXPECT_EQ(logicalPixel(shot, 30, 100), panel::Form1::backgroundColour().rgb());
    EXPECT_EQ(logicalPixel(shot, 520, 240), panel::Form1::backgroundColour().rgb());

    userPanel(2, u"large.bmp"_s);
    form->Option4_Click(2);
    EXPECT_EQ(logicalPixel(form->grab().toImage(), 520, 240),
              QColor(Qt::blue).rgb()); // cut at the window's edge

    // A name ending in "@2x" does not make the picture a high-resolution one drawn at half size.
    ASSERT_TRUE(QFile::copy(path(u"small.png"_s), path(u"small@2x.png"_s)));
    userPanel(2, u"small@2x.png"_s);
    form->Option4_Click(2);
    // (90, 45) is inside the full 100 x 50 picture but outside the 50 x 25 it would cover at half
    // size.
    EXPECT_EQ(logicalPixel(form->grab().toImage(), 90, 45), QColor(Qt::red).rgb());
}

TEST_F(BacklightTest, LoaderMapsFailuresToTheMessageGroups)
{
    EXPECT_TRUE(panel::FileExists(path(u"small.png"_s)));
    EXPECT_FALSE(panel::FileExists(path(u"folder.png"_s)));
    EXPECT_FALSE(panel::FileExists(path(u".hidden.png"_s)));
    EXPECT_FALSE(panel::FileExists(QString()));
    // The loader itself reports a missing file as 53, whereas a mode click with such a file stays
    // silent.
    EXPECT_EQ(panel::loadPanelPicture(path(u"gone.png"_s)).error, 53);
    EXPECT_EQ(panel::loadPanelPicture(path(u"notes.bmp"_s)).error, 481);
    EXPECT_EQ(panel::loadPanelPicture(path(u"small.png"_s)).error, 0);

    struct Text {
        int number;
        QString tail;
    };
    const QString internal =
        u"\u3000内部的なエラーです。ソルテアへ報告してください。エラー場所：frmCtl.Option4_Click()"_s;
    const QString notFound = u"\u3000画像ファイルが見つからないか、指定している場所が不正です。"_s;
    const QString device = u"\u3000デバイスエラーもしくは準備が出来ていません。"_s;
    // Several numbers share one text. 9 and 0 belong to no group, so their message ends after the
    // number.
    const Text table[] = {
        {7, internal},
        {28, internal},
        {51, internal},
        {53, notFound},
        {75, notFound},
        {76, notFound},
        {57, device},
        {68, device},
        {481, u"\u3000指定した画像の内容が不正です。この部分では扱えません。"_s},
        {9, QString()},
        {0, QString()},
    };
    for (const auto &t : table)
        EXPECT_EQ(panel::backlightErrorText(t.number),
                  u"エラーです。\r\n\r\nエラーコード："_s % QString::number(t.number) % t.tail)
            << t.number;
}

TEST_F(BacklightTest, ModeOutsideTheButtonsIsReported)
{
    // Mode 1 first gives the labels a known green, so the last check can tell that the rejected
    // mode 3 left the colour alone.
    form->Option4_Click(1);
    messenger.expect();
    form->Option4_Click(3);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown.front().text, u"エラーです。\r\n\r\nエラーコード：9"_s);
    EXPECT_EQ(labelColour(*form, 1), kGreen);
}
