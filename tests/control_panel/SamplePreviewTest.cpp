/*
 * Runs each sample ticket plug-in in the control panel's preview, grabs the window from the
 * screen, and checks that the ticket's pixels and barcodes arrive there intact. SetUp takes its
 * services from the fake except for the tickets, which the real companion library draws. The
 * plug-in's own size is then given to the preview before route 12 is entered by key presses. The
 * test compares the grabbed area with the preview's picture and decodes the barcodes from the
 * grab, not from the picture.
 */
#include "FakeControlPanelServices.h"

#include "control_panel/PreviewPicture.h"
#include "control_panel/frmCtl.h"
#include "controls/DotMatrixFonts.h"
#include "core/plugin/TicketPlugin.h"
#include "core/route/FareFile.h"
#include "platform/QtCompanionLibrary.h"
#include "support/BarcodeReading.h"
#include "support/QtApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using control_panel::frmCtl;

namespace {

// The sample plug-ins in the control panel as K27 runs them: the real plug-in calls size the preview
// and draw the ticket of the first stop of route 12; what the screen shows is grabbed and read.
class SamplePreview : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        support::qtApplication();
        controls::installFontSubstitutions();
        ASSERT_TRUE(dir.isValid());
        std::vector<core::StopRecord> route(3);
        for (int s = 0; s < 3; ++s) {
            route[size_t(s)].Name = s == 0 ? u"かしの木公園"_s : u"停留所%1"_s.arg(s + 1);
            // The first stop gets 5, which the Codabar text shows as 005, followed by 1220 from
            // the clock set below.
            route[size_t(s)].Column[0] = std::int16_t(5 + s);
        }
        QFile file(dir.filePath(u"12.hy3"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(core::writeFareFile(route));
        // Closing flushes the buffered bytes, so the whole fare file is on disk before the route
        // setting reads it.
        file.close();
        options.fareFolder = dir.path();
        options.ticketPreviewUsed = true;
        options.ticketPluginPath =
            QStringLiteral(K27_SOURCE_DIR "/data/plugins/") + QString::fromUtf8(GetParam());
        fake.ports.clockNow = QDateTime(QDate(2026, 12, 20), QTime(8, 15));
        // Taken only to be copied field by field, with tickets as the one entry that is replaced.
        const control_panel::ControlPanelServices s = fake.services(options, messenger);
        ctl = std::make_unique<frmCtl>(
            control_panel::ControlPanelServices{.options = s.options,
                                                .operatorInterface = s.operatorInterface,
                                                .panel = s.panel,
                                                .sound = s.sound,
                                                .tape = s.tape,
                                                .library = s.library,
                                                .tickets = tickets,
                                                .messenger = s.messenger,
                                                .clock = s.clock,
                                                .showOptionsDialog = s.showOptionsDialog,
                                                .SaveIni = s.SaveIni,
                                                .baseName = s.baseName,
                                                .version = s.version,
                                                .endProgram = s.endProgram});
    }

    // What choosing the plug-in does on the control panel, then the route setting and the wide window.
    void chooseAndSetRoute()
    {
        core::plugin::PlgInfo info{};
        // Zero means the plug-in could not be read, and the size used next would then be the zeros
        // of the empty info.
        ASSERT_NE(tickets.ZT4_GetPlgInfo(options.ticketPluginPath, info), 0);
        ticketSize = QSize(info.PrevWidth, info.PrevHeight);
        ctl->preview().picSeirikenPrev()->setPictureSize(ticketSize);
        // The company list is filled only for a plug-in that switches between companies.
        if (info.CorpSwitch >= 1)
            ctl->preview().Combo1()->addItems(tickets.plgCompanies(options.ticketPluginPath));
        ctl->findChild<QAbstractButton *>(u"Check4"_s)->click();
        ctl->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
        for (const char *key : {"10", "1", "2", "11", "1"})
            ctl->findChild<QAbstractButton *>(u"CommandButton1(%1)"_s.arg(QString::fromUtf8(key)))->click();
        ctl->findChild<QAbstractButton *>(u"Command1(1)"_s)->click();
        // Proves that the key presses were taken as route 12 before the preview is judged.
        ASSERT_EQ(fake.op->route().RouteText, u"12"_s);
    }

    QTemporaryDir dir;
    core::Options options;
    FakeControlPanelServices fake;
    platform::QtCompanionLibrary tickets;
    support::RecordingMessenger messenger;
    std::unique_ptr<frmCtl> ctl;
    QSize ticketSize;
};

TEST_P(SamplePreview, TheWholeTicketIsOnScreenAndItsBarcodesReadFromTheScreen)
{
    chooseAndSetRoute();
    const control_panel::PreviewPicture *preview = ctl->preview().picSeirikenPrev();
    const QRect area = preview->geometry();
    const QRect combo = ctl->preview().Combo1()->geometry();
    EXPECT_EQ(area.size(), ticketSize);
    EXPECT_TRUE(ctl->rect().contains(area)) << "the ticket stays inside the window";
    EXPECT_FALSE(area.intersects(combo)) << "the ticket leaves the company list free";
    // The room the plug-in checker reports is the room this window gives.
    EXPECT_EQ(ctl->width() - area.x(), core::plugin::kPreviewRoomWidth);
    // The room runs from the ticket's left edge to the window's right edge, and from its top down
    // to the company list. Moving either widget means changing these constants too.
    EXPECT_EQ(combo.y() - area.y(), core::plugin::kPreviewRoomHeight);

    // The screen's pixels of the preview area are the ticket's, to its last row and column.
    // On a real X server the window reaches the screen some time after it was exposed.
    const QImage picture = preview->picture().convertToFormat(QImage::Format_RGB32);
    QImage screen, shown;
    QRect onScreen;
    // Only a guard against hanging: the loop grabs at least once and leaves as soon as the pixels
    // match.
    QDeadlineTimer guard(10'000);
    do {
        screen = ctl->screen()->grabWindow(ctl->winId()).toImage();
        // A grab is measured in device pixels but the geometry in logical ones, so at scale 2 a
        // ticket at (10, 20) is cut out at (20, 40).
        const qreal scale = screen.devicePixelRatio();
        onScreen = QRect(area.topLeft() * scale, area.size() * scale);
        shown = screen.copy(onScreen).convertToFormat(QImage::Format_RGB32);
        // At any other scale the grab has a different size from the picture and can never equal
        // it, so waiting is pointless; the bounds and the barcodes are still checked.
        if (!qFuzzyCompare(scale, 1.0) || shown == picture)
            break;
        // Waiting this way keeps events running, so the window can go on painting between grabs.
        QTest::qWait(20);
    } while (!guard.hasExpired());
    // A copy reaching past the grab would be filled up with blank pixels instead of failing.
    ASSERT_TRUE(screen.rect().contains(onScreen));
    if (qFuzzyCompare(screen.devicePixelRatio(), 1.0)) {
        EXPECT_EQ(shown, picture);
    }
    const QString dirOut = qEnvironmentVariable("K27_RENDER_DIR");
    if (!dirOut.isEmpty())
        screen.save(QDir(dirOut).filePath(u"preview-"_s + QString::fromUtf8(GetParam()) + u".png"_s));

    // Adds a white margin of 20 pixels on each side, because a barcode reader needs a quiet zone
    // even where bars come close to the ticket's edge.
    QImage framed(shown.size() + QSize(40, 40), QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(20, 20, shown);
    QStringList found;
    for (const support::DecodedBarcode &d : support::decodeBarcodes(framed))
        found << d.format + u' ' + d.text;
    // The order in which barcodes are found does not matter; the expected list must be in sorted
    // order as well.
    found.sort();
    // Route 12 outbound at stop 1; ticket 5 on December 20.
    const QStringList expected = QString::fromUtf8(GetParam()) == u"barcode-ticket.4SP"
                                     ? QStringList{u"Codabar A0051220A"_s, u"ITF 01200001"_s}
                                     : QStringList{};
    // For the plain ticket both sides are empty, so a barcode read from it by mistake fails the
    // test.
    EXPECT_EQ(found.join(u" | "_s).toStdString(), expected.join(u" | "_s).toStdString());
}

// Each name is a file in the plug-in folder. A sample added here is expected to have no barcodes
// unless the test's expected list is extended.
INSTANTIATE_TEST_SUITE_P(Samples, SamplePreview, ::testing::Values("plain-ticket.4SP", "barcode-ticket.4SP"));

} // namespace
