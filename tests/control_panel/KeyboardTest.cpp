#include "FakeControlPanelServices.h"
#include "control_panel/frmCtl.h"
#include "core/route/FareFile.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace {

QStringList names(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *name : list)
        out << QString::fromUtf16(name);
    return out;
}

// What Tab alone reaches, round and round, in the reading order of the layout: column by column, the
// entry frame in front (never a control of the one behind, which stands covered there), display clear
// and stepping, then the preview's toggle at the top right, the backlight, the scroll settings, options
// and version, and the preview's company list once it is open. Disabled controls (the announcements,
// with no speech) are passed by; the backlight's buttons are one stop.
TEST(Keyboard, TabGoesInReadingOrderAndNeverReachesTheFrameBehind)
{
    support::qtApplication();
    core::Options options;
    // A route of two stops, set by the keypad: display clear and stepping take part.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<core::StopRecord> route(2);
    route[0].Name = QStringLiteral("駅前");
    route[1].Name = QStringLiteral("終点");
    QFile fares(folder.filePath(QStringLiteral("12.hy3")));
    ASSERT_TRUE(fares.open(QIODevice::WriteOnly));
    fares.write(core::writeFareFile(route));
    fares.close();
    options.fareFolder = folder.path();
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    auto ctl = std::make_unique<control_panel::frmCtl>(fake.services(options, messenger));
    ctl->show();
    QApplication::setActiveWindow(ctl.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get(), 30000));
    for (const int key : {10, 1, 2, 11, 1})
        ctl->findChild<QAbstractButton *>(QStringLiteral("CommandButton1(%1)").arg(key))->click();
    ctl->findChild<QAbstractButton *>(QStringLiteral("Command1(1)"))->click();
    const QStringList middleColumn = names({u"Check1", u"Command2(0)", u"Command2(1)"});
    const QStringList rightColumn = names(
        {u"Check4", u"Option4(0)", u"HScroll1(0)", u"HScroll1(1)", u"Check2", u"Command4", u"Command8"});
    const struct {
        int back;          // the entry frame behind
        bool previewShown; // the ticket preview open
        QStringList order;
    } cases[] = {
        {0, false,
         names({u"CommandButton1(7)", u"CommandButton1(8)", u"CommandButton1(9)", u"CommandButton1(4)",
                u"CommandButton1(5)", u"CommandButton1(6)", u"CommandButton1(1)", u"CommandButton1(2)",
                u"CommandButton1(3)", u"CommandButton1(0)", u"CommandButton1(10)", u"CommandButton1(11)",
                u"Command1(1)"}) +
             middleColumn + rightColumn},
        {1, true,
         names({u"List2(0)", u"List2(1)", u"List2(2)", u"List2(3)", u"List2(4)", u"List3(0)", u"List3(1)",
                u"List3(2)", u"Command1(0)"}) +
             middleColumn + rightColumn + names({u"Combo1"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Frame1(" << c.back << ") behind, preview " << (c.previewShown ? "open" : "closed"));
        if (c.back == 1) // a double click on the frame in front sends it behind
            QTest::mouseDClick(ctl->findChild<QWidget *>(QStringLiteral("Frame1(1)")), Qt::LeftButton, {},
                               QPoint(3, 165));
        ASSERT_EQ(ctl->keypad().backFrameIndex(), c.back);
        ctl->preview().setShown(c.previewShown);
        QWidget *behind = ctl->findChild<QWidget *>(QStringLiteral("Frame1(%1)").arg(c.back));
        ASSERT_NE(behind, nullptr);
        ctl->findChild<QWidget *>(c.order.first())->setFocus();
        // Twice round, from the first stop back to it.
        QStringList reached;
        for (int press = 0; press < 2 * int(c.order.size()); ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ctl.get(),
                            Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_FALSE(behind->isAncestorOf(focus)) << focus->objectName().toStdString() << " behind";
            EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
            reached << focus->objectName();
        }
        const QStringList once = c.order.mid(1) << c.order.first();
        EXPECT_EQ(reached.join(u' ').toStdString(), (once + once).join(u' ').toStdString());
    }
}

// Tab reaches the scroll bars and every list, each of which carries a name for assistive tools; Enter
// presses the focused button as Space does.
TEST(Keyboard, TabReachesEveryControlAndEnterPresses)
{
    support::qtApplication();
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    auto ctl = std::make_unique<control_panel::frmCtl>(fake.services(options, messenger));
    ctl->show();
    QApplication::setActiveWindow(ctl.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get(), 30000));
    std::set<QString> reached;
    for (int press = 0; press < 80; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ctl.get(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        reached.insert(focus->objectName());
        const auto *button = qobject_cast<QAbstractButton *>(focus);
        EXPECT_FALSE(focus->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
            << focus->objectName().toStdString() << " has no name";
    }
    for (const char *name : {"HScroll1(0)", "HScroll1(1)", "Check2", "Option4(0)", "Command4", "Command8"})
        EXPECT_TRUE(reached.count(QString::fromLatin1(name))) << name << " never reached";

    auto *lateNight = ctl->findChild<QAbstractButton *>(QStringLiteral("Check2"));
    ASSERT_NE(lateNight, nullptr);
    lateNight->setFocus();
    QTest::keyClick(lateNight, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.op->lateNight(); }, 30000)) << "Enter on 深夜料金";
}

} // namespace
