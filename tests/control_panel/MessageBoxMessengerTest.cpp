#include "control_panel/MessageBoxMessenger.h"
#include "panel/Backlight.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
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

struct Fit {
    bool wrapped = false;
    int labelWidth = 0, boxWidth = 0;
};

// Shows the text in the messenger's box and looks at the box once it is up, then closes it.
Fit showAndLook(const QString &text)
{
    support::qtApplication();
    control_panel::MessageBoxMessenger messenger;
    Fit seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        seen = {label->wordWrap(), label->width(), box->width()};
        if (const QString dir = qEnvironmentVariable("K27_RENDER_DIR"); !dir.isEmpty())
            box->grab().save(dir + QStringLiteral("/message-%1.png").arg(text.size()));
        look.stop();
        box->accept();
    });
    look.start();
    messenger.show(core::Message{
        .text = text, .title = QStringLiteral("バックライト"), .icon = core::Message::Icon::Critical});
    return seen;
}

int widestLine(const QString &text, const QFont &font)
{
    int widest = 0;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    return widest;
}

TEST(MessageBoxMessenger, BoxIsAsWideAsItsLinesWhereTheScreenAllows)
{
    // The message of a panel picture that cannot be read: its last line is wider than the toolkit's
    // wrapping width, and once broke its last two characters onto a line of their own.
    const QString message = panel::backlightErrorText(481);
    const Fit fitted = showAndLook(message);
    EXPECT_FALSE(fitted.wrapped);
    EXPECT_GE(fitted.labelWidth, widestLine(message, QApplication::font()));

    // A line wider than the screen still wraps, inside the screen.
    const Fit long_ = showAndLook(QString(200, u'長'));
    EXPECT_TRUE(long_.wrapped);
    EXPECT_LE(long_.boxWidth, QApplication::primaryScreen()->availableGeometry().width());
}

} // namespace
