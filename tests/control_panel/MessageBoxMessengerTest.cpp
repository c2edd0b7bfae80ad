#include "control_panel/MessageBoxMessenger.h"
#include "panel/Backlight.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Seen {
    bool wrapped = false;
    int labelWidth = 0, boxWidth = 0;
};

// Shows the text in the messenger's box and looks at the box once it is up, then closes it.
Seen showAndLook(const QString &text)
{
    support::qtApplication();
    control_panel::MessageBoxMessenger messenger;
    Seen seen;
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

} // namespace

TEST(MessageBoxMessenger, BoxIsAsWideAsItsLinesWhereTheScreenAllows)
{
    // The message of a panel picture that cannot be read: its last line is wider than the toolkit's
    // wrapping width, and once broke its last two characters onto a line of their own.
    const QString message = panel::backlightErrorText(481);
    const Seen fitted = showAndLook(message);
    EXPECT_FALSE(fitted.wrapped);
    EXPECT_GE(fitted.labelWidth, widestLine(message, QApplication::font()));

    // A line wider than the screen still wraps, inside the screen.
    const Seen long_ = showAndLook(QString(200, u'長'));
    EXPECT_TRUE(long_.wrapped);
    EXPECT_LE(long_.boxWidth, QApplication::primaryScreen()->availableGeometry().width());
}
