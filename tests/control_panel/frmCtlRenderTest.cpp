#include "FakeControlPanelServices.h"

#include "control_panel/PreviewPicture.h"
#include "control_panel/frmCtl.h"
#include "controls/DotMatrixFonts.h"
#include "support/QtApplication.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

using control_panel::frmCtl;

namespace {

// Grabs are in device pixels and the suite runs at several screen scales: a logical pixel is read in
// its middle, a logical area as the device pixels it covers.
QColor at(const QImage &image, int x, int y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(int((x + 0.5) * dpr), int((y + 0.5) * dpr));
}

bool anyIn(const QImage &image, const QRect &logical, const QColor &colour)
{
    const qreal dpr = image.devicePixelRatio();
    for (int y = int(logical.top() * dpr); y < int((logical.bottom() + 1) * dpr); ++y)
        for (int x = int(logical.left() * dpr); x < int((logical.right() + 1) * dpr); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Both preview states rendered offscreen. The pictures go to K27_RENDER_DIR when it is set, so
// they can be looked at; the pixel checks catch a window that lost its colours or its layout.
class FrmCtlRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        controls::installFontSubstitutions();
        ctl = std::make_unique<frmCtl>(fake.services(options, messenger));
    }

    QImage render(const QString &name)
    {
        ctl->show();
        const QImage image = ctl->grab().toImage();
        const QString dir = qEnvironmentVariable("K27_RENDER_DIR");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(name));
        return image;
    }

    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    std::unique_ptr<frmCtl> ctl;
};

TEST_F(FrmCtlRenderTest, NarrowAndWideWindowsShowTheirControls)
{
    ctl->findChild<QAbstractButton *>(QStringLiteral("CommandButton1(10)"))->click();
    for (int k : {1, 2})
        ctl->findChild<QAbstractButton *>(QStringLiteral("CommandButton1(%1)").arg(k))->click();
    ctl->findChild<QAbstractButton *>(QStringLiteral("CommandButton1(11)"))->click();
    ctl->findChild<QAbstractButton *>(QStringLiteral("CommandButton1(3)"))->click();
    // The data-step buttons as a route setting enables them.
    for (const char *name : {"Command2(0)", "Command2(1)", "Check1"})
        ctl->findChild<QWidget *>(QString::fromLatin1(name))->setEnabled(true);

    const QImage narrow = render(QStringLiteral("frmCtl-narrow.png"));
    ASSERT_EQ(narrow.size() / narrow.devicePixelRatio(), QSize(353, 173));
    EXPECT_EQ(at(narrow, 2, 172), QColor(Qt::black)) << "the window is black";
    // The data-step buttons are yellow, a digit key light grey.
    EXPECT_EQ(at(narrow, 150, 40), QColor(255, 255, 0));
    EXPECT_EQ(at(narrow, 2 + 22 + 4, -4 + 38 + 12), QColor(0xE0, 0xE0, 0xE0));
    // The route read-out shows orange digits.
    EXPECT_TRUE(anyIn(narrow, QRect(QPoint(17, 8), QPoint(70, 28)), QColor(255, 128, 0)));

    ctl->findChild<QAbstractButton *>(QStringLiteral("Check4"))->click();
    QPainter painter(&ctl->preview().picSeirikenPrev()->picture());
    painter.setPen(Qt::black);
    painter.drawRect(2, 2, 215, 88);
    painter.drawText(QRect(2, 2, 215, 88), Qt::AlignCenter, QStringLiteral("整理券 12"));
    painter.end();
    ctl->preview().picSeirikenPrev()->Refresh();
    const QImage wide = render(QStringLiteral("frmCtl-wide.png"));
    ASSERT_EQ(wide.size() / wide.devicePixelRatio(), QSize(594, 173));
    EXPECT_EQ(at(wide, 361 + 100, 26 + 20), QColor(Qt::white)) << "the preview area";
    EXPECT_EQ(at(wide, 361 + 2, 26 + 40), QColor(Qt::black)) << "what was drawn into the picture";
}

TEST_F(FrmCtlRenderTest, ListFrameShowsOneDigitPerList)
{
    core::CtrlDataInfo info = ctl->GetCtrlDataInfo();
    info.BackFrameIndex = 1;
    ctl->SetCtrlDataInfo(info);
    const std::array<int, 8> digits{0, 0, 0, 1, 2, 0, 0, 5};
    for (int i = 0; i < 8; ++i) {
        auto *list = ctl->findChild<QListWidget *>(i < 5 ? QStringLiteral("List2(%1)").arg(i)
                                                         : QStringLiteral("List3(%1)").arg(i - 5));
        list->setCurrentRow(digits[size_t(i)]);
    }
    const QImage lists = render(QStringLiteral("frmCtl-lists.png"));
    // The list frame is in front now: its caption "系統設定" is white on black.
    EXPECT_TRUE(anyIn(lists, QRect(QPoint(17, 13), QPoint(118, 37)), QColor(Qt::white)));
}

} // namespace
