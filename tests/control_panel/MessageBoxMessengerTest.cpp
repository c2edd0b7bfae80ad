#include "control_panel/MessageBoxMessenger.h"
#include "support/QtApplication.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Seen {
    QString text, title, detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows the message in a real box, reads the box while it is open and closes it.
Seen showAndRead(const core::Message &message)
{
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->text(), box->windowTitle(), box->detailedText(), box->icon()};
        box->accept();
    });
    control_panel::MessageBoxMessenger().show(message);
    return seen;
}

TEST(MessageBoxMessenger, ADetailGoesUnderTheFixedTextAndNoneAddsNothing)
{
    support::qtApplication();
    core::Message refusal{.text = u"指定したファイルはプラグインでないか、内容が不正です"_s,
                          .title = u"プラグインロードエラー"_s,
                          .icon = core::Message::Icon::Critical};
    refusal.detail = u"item 11: ITF carries an even number of digits\nitem 12: unknown key \"exec\""_s;
    const Seen withDetail = showAndRead(refusal);
    EXPECT_EQ(withDetail.text, refusal.text);
    EXPECT_EQ(withDetail.title, refusal.title);
    EXPECT_EQ(withDetail.icon, QMessageBox::Critical);
    EXPECT_EQ(withDetail.detail, refusal.detail);

    refusal.detail.clear();
    EXPECT_TRUE(showAndRead(refusal).detail.isEmpty());
}

} // namespace
