/*
 * Runs the options dialog's plug-in page on sample and damaged plug-in files and checks the page,
 * the company list and the error box. A test queues a path in the fake picker and clicks Command1;
 * the dialog passes it to the page, and the outcome is read back from the dialog's controls, the
 * company combo box and the sizes sent to the preview callback. The start-up test goes through
 * core::SetOptionInfo instead, where a missing plug-in brings up no message.
 */
#include "SettingsFakes.h"

#include "core/settings/IniIo.h"
#include "options_dialog/PluginSelectionPage.h"
#include "platform/QtCompanionLibrary.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace settings_test;

namespace {

QString sample(const QString &name)
{
    return QStringLiteral(K27_SOURCE_DIR "/data/plugins/") + name;
}

QStringList items(const QComboBox &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.itemText(i);
    return names;
}

QStringList lines(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

const QStringList kCompanies{u"朝凪市営バス"_s, u"朝凪交通"_s, u"東山観光バス"_s};

// The options dialog with the real plug-in calls on the sample files; the pickers are answered in
// advance and the control panel's side is a company list and a record of the preview's sizes.
class PluginSelection : public ::testing::Test {
protected:
    // Qt widgets need a QApplication first, and members are built in the order of their
    // declaration: app therefore stands before dialog and companies, and page, whose arguments use
    // tickets, companies and previewSizes, stands last.
    PluginSelection()
        : app(support::qtApplication()), dialog(options, pickers, messenger),
          page(tickets, &companies, [this](const QSize &size) { previewSizes.push_back(size); })
    {
        dialog.setPlginPage(&page);
        // findChild finds only controls that exist already, so the widgets are built before the
        // first lookup.
        dialog.ensureWidgets();
        dialog.findChild<QAbstractButton *>(u"chkUseSeiriPrev"_s)->click(); // enables Frame10
    }

    void choose(const QString &path)
    {
        // The answer has to be queued before the click, because FakeLibrary treats an empty queue
        // as a cancelled picker and returns an empty path.
        pickers.files.push_back(path);
        dialog.findChild<QAbstractButton *>(u"Command1"_s)->click();
    }
    QString chosen() { return control<QLineEdit>(dialog, u"txtSeiriPlgDir"_s)->text(); }

    QApplication &app;
    core::Options options;
    FakeLibrary pickers;
    support::RecordingMessenger messenger;
    support::RecordingSettingsTargets backlight;
    settings::frmOption dialog;
    platform::QtCompanionLibrary tickets;
    QComboBox companies;
    std::vector<QSize> previewSizes;
    settings::PluginSelectionPage page;
};

TEST_F(PluginSelection, ChoosingASampleFillsThePageAndTheControlPanel)
{
    struct Case {
        QString file;
        QStringList lines;
        QSize preview;
        QStringList companies;
        QString noteStart;
    };
    const Case cases[] = {
        {u"plain-ticket.4SP"_s,
         {u"日付の印字 ---> 可能"_s, u"時刻の印字 ---> 不可"_s, u"系統番号の印字 ---> 可能"_s,
          u"停名の印字 ---> 可能"_s, u"バーコード印字 ---> 不可"_s, u"社名切り替え:---> 不可"_s},
         QSize(220, 93),
         {},
         u"朝凪市営バスの標準の整理券です。"_s},
        {u"barcode-ticket.4SP"_s,
         {u"日付の印字 ---> 可能"_s, u"時刻の印字 ---> 可能"_s, u"系統番号の印字 ---> 可能"_s,
          u"停名の印字 ---> 可能"_s, u"バーコード印字 ---> 可能"_s, u"バーコード本数 ---> 2"_s,
          u"バーコード系統方式 ---> 系統番号＋往復フラグ"_s, u"設定可能な系統範囲 ---> 1 ～ 999"_s,
          u"停留所認識範囲 ---> 1 ～ 300"_s, u"社名切り替え:---> 可能"_s},
         QSize(232, 116),
         kCompanies,
         u"運賃箱で読み取るバーコード付きの整理券です。"_s},
    };
    // Each sample twice over, after the other one: nothing of the previous choice is left and the
    // company list never holds a name twice.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases)
            for (int again = 0; again < 2; ++again) {
                // The loops give eight choices: plain, plain, barcode, barcode, then the same four
                // again. That covers a repeated choice as well as a change in both directions,
                // from six lines and no company to ten lines and three companies and back.
                SCOPED_TRACE(c.file.toStdString());
                // Emptied for each choice, so that the comparison below also fails when the
                // preview callback runs twice or not at all.
                previewSizes.clear();
                choose(sample(c.file));
                EXPECT_EQ(chosen(), sample(c.file));
                EXPECT_EQ(lines(*control<QListWidget>(dialog, u"List1"_s)), c.lines);
                EXPECT_TRUE(control<QPlainTextEdit>(dialog, u"txtPlginComment"_s)
                                ->toPlainText()
                                .startsWith(c.noteStart));
                EXPECT_EQ(previewSizes, std::vector<QSize>{c.preview});
                EXPECT_EQ(items(companies), c.companies);
                // No company until the user picks one, so the draw call is handed none.
                EXPECT_EQ(companies.currentIndex(), -1);
                EXPECT_TRUE(companies.currentText().isEmpty());
            }
    EXPECT_TRUE(messenger.shown.empty());
}

// What the process writes to its standard error meanwhile (the descriptor itself, as a terminal sees it).
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        // Text still buffered from before the capture is flushed to the real standard error;
        // otherwise it would end up in the temporary file.
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    // Puts the descriptor back even when a failed ASSERT leaves the test before text() is called.
    ~StandardErrorCapture() { restore(); }
    // Ends the capture and then reads it. The rewind is needed because the duplicated descriptor
    // shares its file position with m_file, which stands at the end of what was written.
    QString text()
    {
        restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    // May run twice, from text() and again from the destructor: m_saved drops to -1 after the
    // first run and the second returns at once. The flush comes before dup2 so that buffered
    // output still reaches the temporary file.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

TEST_F(PluginSelection, ARefusedFileKeepsThePreviousChoiceButNotItsCompanies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The local QFile closes when the lambda returns, so the bytes are on disk before the path is
    // used.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile plain(sample(u"plain-ticket.4SP"_s));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray unknownKey = plain.readAll().replace("\"size\": 10,", "\"size\": 10, \"exec\": 1,");
    struct Case {
        QString path;
        QString reason; // the whole detailed text
    };
    const Case cases[] = {
        {write(u"junk.4SP"_s, "{\"format\": \"something else\", \"version\": 1}"),
         u"plug-in: \"format\" is not \"K27-ticket-plugin\""_s},
        {write(u"cut.4SP"_s, "{\n  \"format\": \"K27-ticket-plugin\",\n  \"version\": 1\n  \"info\": {}\n}"),
         u"line 4, column 4: not JSON: unterminated object"_s},
        {write(u"exec.4SP"_s, unknownKey), u"line 18, column 7: item 3: unknown key \"exec\""_s},
        {dir.filePath(u"missing.4SP"_s), u"no file"_s},
    };

    // The barcode sample comes first because it brings companies; after the plain one the list
    // would be empty anyway and its clearing could not be seen.
    choose(sample(u"barcode-ticket.4SP"_s));
    const QStringList before = lines(*control<QListWidget>(dialog, u"List1"_s));
    const QString notes = control<QPlainTextEdit>(dialog, u"txtPlginComment"_s)->toPlainText();
    ASSERT_EQ(items(companies), kCompanies);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messenger.shown.clear();
        messenger.expect();
        previewSizes.clear();
        StandardErrorCapture standardError;
        choose(c.path);
        // The box keeps its fixed text, title and icon; the reader's reason is its detail.
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(messenger.shown[0].text, u"指定したファイルはプラグインでないか、内容が不正です"_s);
        EXPECT_EQ(messenger.shown[0].title, u"プラグインロードエラー"_s);
        EXPECT_EQ(messenger.shown[0].icon, core::Message::Icon::Critical);
        EXPECT_EQ(messenger.shown[0].detail.toStdString(), c.reason.toStdString());
        // Compares the whole captured output, so a second line or a missing line break fails too.
        EXPECT_EQ(standardError.text().toStdString(),
                  QString(u"k27-test: "_s + c.path + u": "_s + c.reason + u"\n"_s).toStdString());
        EXPECT_EQ(chosen(), sample(u"barcode-ticket.4SP"_s));
        EXPECT_EQ(lines(*control<QListWidget>(dialog, u"List1"_s)), before);
        EXPECT_EQ(control<QPlainTextEdit>(dialog, u"txtPlginComment"_s)->toPlainText(), notes);
        EXPECT_TRUE(previewSizes.empty());
        // The first refusal takes the list from three names to none. The later cases start with it
        // empty, as no accepted choice comes in between.
        EXPECT_EQ(companies.count(), 0);
        EXPECT_EQ(companies.currentIndex(), -1);
    }
}

TEST_F(PluginSelection, AtStartUpTheSavedPathIsLoadedOrFailsSilently)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::Options saved;
    saved.ticketPreviewUsed = true;

    saved.ticketPluginPath = sample(u"barcode-ticket.4SP"_s);
    // SetOptionInfo returns an optional error, so false means that the settings were accepted.
    EXPECT_FALSE(core::SetOptionInfo(core::optionInfoOf(saved), options, backlight, dialog));
    EXPECT_EQ(control<QListWidget>(dialog, u"List1"_s)->count(), 10);
    EXPECT_FALSE(control<QPlainTextEdit>(dialog, u"txtPlginComment"_s)->toPlainText().isEmpty());
    EXPECT_EQ(previewSizes, std::vector<QSize>{QSize(232, 116)});
    EXPECT_EQ(items(companies), kCompanies);

    // A fresh start whose saved plug-in has gone since: the path stays, the page stays empty.
    core::Options fresh;
    // The second dialog has its own options, page and company box, so nothing from the successful
    // load above can pass for its result. Only previewSizes is shared, which is why it is cleared.
    settings::frmOption restarted(fresh, pickers, messenger);
    QComboBox restartedCompanies;
    previewSizes.clear();
    settings::PluginSelectionPage restartedPage(tickets, &restartedCompanies,
                                                [this](const QSize &size) { previewSizes.push_back(size); });
    restarted.setPlginPage(&restartedPage);
    saved.ticketPluginPath = dir.filePath(u"gone.4SP"_s);
    // A vanished plug-in file does not count as a settings error: the load still reports none, and
    // unlike a refused choice in the picker it shows no box.
    EXPECT_FALSE(core::SetOptionInfo(core::optionInfoOf(saved), fresh, backlight, restarted));
    EXPECT_EQ(control<QLineEdit>(restarted, u"txtSeiriPlgDir"_s)->text(), saved.ticketPluginPath);
    EXPECT_EQ(control<QListWidget>(restarted, u"List1"_s)->count(), 0);
    EXPECT_TRUE(control<QPlainTextEdit>(restarted, u"txtPlginComment"_s)->toPlainText().isEmpty());
    EXPECT_TRUE(previewSizes.empty());
    EXPECT_EQ(restartedCompanies.count(), 0);
    EXPECT_TRUE(messenger.shown.empty());
}

} // namespace
