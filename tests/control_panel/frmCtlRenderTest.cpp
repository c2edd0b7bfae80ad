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
    ctl->enableStepping();

    const QImage narrow = render(QStringLiteral("frmCtl-narrow.png"));
    ASSERT_EQ(narrow.size() / narrow.devicePixelRatio(), QSize(353, 173));
    EXPECT_EQ(narrow.pixelColor(2, 172), QColor(Qt::black)) << "the window is black";
    // The data-step buttons are yellow, a digit key light grey.
    EXPECT_EQ(narrow.pixelColor(150, 40), QColor(255, 255, 0));
    EXPECT_EQ(narrow.pixelColor(2 + 22 + 4, -4 + 38 + 22), QColor(0xE0, 0xE0, 0xE0));
    // The route read-out shows orange digits.
    bool orange = false;
    for (int x = 17; x < 71; ++x)
        for (int y = 8; y < 29; ++y)
            orange = orange || narrow.pixelColor(x, y) == QColor(255, 128, 0);
    EXPECT_TRUE(orange);

    ctl->findChild<QAbstractButton *>(QStringLiteral("Check4"))->click();
    QPainter painter(&ctl->picSeirikenPrev()->picture());
    painter.setPen(Qt::black);
    painter.drawRect(2, 2, 215, 88);
    painter.drawText(QRect(2, 2, 215, 88), Qt::AlignCenter, QStringLiteral("整理券 12"));
    painter.end();
    ctl->picSeirikenPrev()->Refresh();
    const QImage wide = render(QStringLiteral("frmCtl-wide.png"));
    ASSERT_EQ(wide.size() / wide.devicePixelRatio(), QSize(594, 173));
    EXPECT_EQ(wide.pixelColor(361 + 100, 26 + 20), QColor(Qt::white)) << "the preview area";
    EXPECT_EQ(wide.pixelColor(361 + 2, 26 + 40), QColor(Qt::black)) << "what was drawn into the picture";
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
    bool white = false;
    for (int x = 17; x < 119; ++x)
        for (int y = 13; y < 38; ++y)
            white = white || lists.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

} // namespace
