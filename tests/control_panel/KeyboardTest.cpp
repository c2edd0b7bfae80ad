#include "FakeControlPanelServices.h"
#include "control_panel/frmCtl.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// What Tab alone reaches, round and round: never a control of the entry frame behind the other (as
// designed they stand covered there), whichever frame is in front.
TEST(Keyboard, TabNeverReachesTheFrameBehind)
{
    support::qtApplication();
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    auto ctl = std::make_unique<control_panel::frmCtl>(fake.services(options, messenger));
    ctl->show();
    QApplication::setActiveWindow(ctl.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctl.get(), 30000));
    for (const int back : {0, 1}) {
        if (back == 1) // a double click on the frame in front sends it behind
            QTest::mouseDClick(ctl->findChild<QWidget *>(QStringLiteral("Frame1(1)")), Qt::LeftButton, {},
                               QPoint(3, 165));
        ASSERT_EQ(ctl->keypad().backFrameIndex(), back);
        QWidget *behind = ctl->findChild<QWidget *>(QStringLiteral("Frame1(%1)").arg(back));
        QWidget *front = ctl->findChild<QWidget *>(QStringLiteral("Frame1(%1)").arg(1 - back));
        ASSERT_TRUE(behind && front);
        std::set<QWidget *> reached;
        for (int press = 0; press < 80; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ctl.get(),
                            Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            reached.insert(focus);
            EXPECT_FALSE(behind->isAncestorOf(focus))
                << focus->objectName().toStdString() << " behind, with Frame1(" << back << ") behind";
            EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
        }
        EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](QWidget *w) {
            return front->isAncestorOf(w);
        })) << "nothing of the frame in front reached";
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
