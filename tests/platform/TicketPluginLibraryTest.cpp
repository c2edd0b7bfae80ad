/*
 * Draws the two sample plug-ins, and files made from them, through QtCompanionLibrary and checks
 * the result by its pixels and by decoding its bar codes. The fixture's draw paints one ticket
 * onto a white picture larger than the samples, so ink outside the plug-in's own size or a text's
 * box shows. Other tests cover the information, notes and companies a plug-in reports, refusal
 * without side effects, and the cache of parsed files. The library is a fixture member, so each
 * test starts with an empty cache.
 */
#include "platform/QtCompanionLibrary.h"
#include "platform/TicketPainter.h"
#include "support/BarcodeReading.h"
#include "support/QtApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::plugin::PlgInfo;
using platform::QtCompanionLibrary;

namespace {

QString samplePath(const QString &name)
{
    return QStringLiteral(K27_SOURCE_DIR "/data/plugins/") + name;
}
const QString kPlain = samplePath(u"plain-ticket.4SP"_s);
const QString kBarcode = samplePath(u"barcode-ticket.4SP"_s);

class TicketPluginLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { support::qtApplication(); }

    // The preview's persistent picture: white, the plug-in's size, drawn through the library.
    QImage draw(const QString &path, QString stop, std::int32_t route, std::int16_t ticket,
                std::int16_t stopNo, std::int16_t company, QSize size = {240, 160})
    {
        // A new QImage holds undefined pixels, so it is filled first; the tests rely on white
        // wherever nothing was drawn.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // The date is month, day, year: January 5, which the Codabar test finds as 0105.
        QString date = u"01-05-2026"_s;
        library.ZT4_DrawSeiriken(path, painter, stop, date, u"08:15:42"_s, route, ticket, stopNo, company);
        // Painting is finished before the picture is saved and returned.
        painter.end();
        // The name holds only the plug-in and the company, such as barcode-ticket-1.png, so later
        // drawings with the same pair replace earlier ones.
        if (const QByteArray dir = qgetenv("K27_TICKET_PNG_DIR"); !dir.isEmpty())
            picture.save(QString::fromLocal8Bit(dir) + u'/' + QFileInfo(path).completeBaseName() + u'-' +
                         QString::number(company) + u".png"_s);
        return picture;
    }

    QtCompanionLibrary library;
};

TEST_F(TicketPluginLibraryTest, SamplesReportTheirInformation)
{
    PlgInfo plain;
    ASSERT_EQ(library.ZT4_GetPlgInfo(kPlain, plain), 1);
    // Other tests build on this size when they look for white beyond 220 × 93.
    EXPECT_EQ(plain.PrevWidth, 220);
    EXPECT_EQ(plain.PrevHeight, 93);
    EXPECT_EQ(plain.CanBarcode, 0);
    EXPECT_EQ(plain.CorpSwitch, 0);

    PlgInfo barcode;
    ASSERT_EQ(library.ZT4_GetPlgInfo(kBarcode, barcode), 1);
    EXPECT_EQ(barcode.CanBarcode, 1);
    EXPECT_EQ(barcode.BarcodeCount, 2);
    EXPECT_EQ(barcode.CorpSwitch, 1);
}

TEST_F(TicketPluginLibraryTest, SomethingThatIsNoPluginLeavesEverythingAlone)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(u"broken.4SP"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ\x90\x00 not a plug-in");
    file.close();

    // Four ways to be no plug-in: a file of other content, a missing file, an empty path and a
    // folder.
    for (const QString &path : {broken, dir.filePath(u"missing.4SP"_s), QString(), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        PlgInfo info;
        // 77 is a marker: it must survive, which shows that a refusal does not clear or half fill
        // the caller's record.
        info.PrevWidth = 77;
        EXPECT_EQ(library.ZT4_GetPlgInfo(path, info), 0);
        EXPECT_EQ(info.PrevWidth, 77);

        // Missing notes are told apart from empty ones by nullopt, while companies simply come
        // back as an empty list.
        EXPECT_EQ(library.plgComment(path), std::nullopt);
        EXPECT_TRUE(library.plgCompanies(path).isEmpty());

        const QImage picture = draw(path, u"市役所前"_s, 12, 5, 3, -1);
        // The expected picture takes size and format from the drawn one, so the comparison fails
        // only on pixels.
        QImage white(picture.size(), picture.format());
        white.fill(Qt::white);
        EXPECT_EQ(picture, white);
    }
}

TEST_F(TicketPluginLibraryTest, NotesAndCompaniesComeAsTheyStandInThePlugin)
{
    const std::optional<QString> notes = library.plgComment(kBarcode);
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->startsWith(u"運賃箱で読み取る"_s));
    EXPECT_GE(notes->count(u'\n'), 2); // line breaks kept
    const QStringList companies = library.plgCompanies(kBarcode);
    ASSERT_EQ(companies.size(), 3);
    EXPECT_EQ(companies.front(), u"朝凪市営バス"_s);
    EXPECT_EQ(companies.back(), u"東山観光バス"_s);
}

TEST_F(TicketPluginLibraryTest, BarcodesOfTheDrawnTicketDecodeToRouteStopTicketAndDate)
{
    const QImage ticket = draw(kBarcode, u"市役所前"_s, 12, 5, 7, 1);
    const auto found = support::decodeBarcodes(ticket);
    QStringList itf, codabar;
    // Sorting by format keeps the test independent of the order in which the decoder finds the
    // codes. Comparing whole lists below also catches a code found twice.
    for (const support::DecodedBarcode &d : found)
        (d.format == u"ITF" ? itf : codabar).push_back(d.text);
    // Route 12 outbound (012 and flag 0) at stop 7; ticket 5 on January 5, inside Codabar's frame.
    EXPECT_EQ(itf, QStringList{u"01200007"_s});
    // The ticket number is padded to three digits: 005, then month 01 and day 05, between the two
    // letters A.
    EXPECT_EQ(codabar, QStringList{u"A0050105A"_s});
}

TEST_F(TicketPluginLibraryTest, NoBarcodeForARouteOrStopThePluginDoesNotKnow)
{
    // Route 0 (empty route text) and a stop past StopRangeTo: the ITF code is left out; the Codabar
    // code (ticket and date) still prints.
    for (auto [route, stop] : {std::pair{0, 7}, std::pair{12, 301}}) {
        // One code is left of the sample's two, so the missing value drops its own code and not
        // the rest of the ticket.
        const auto found =
            support::decodeBarcodes(draw(kBarcode, u"市役所前"_s, route, 5, std::int16_t(stop), 0));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, u"Codabar"_s);
    }
}

// Dark pixels of the big number's box: the ticket number must be drawn there, and differ by number.
int darkPixels(const QImage &image, QRect box)
{
    int dark = 0;
    // QRect's bottom and right are the last pixels inside the box, hence <= in both loops. The box
    // must lie within the image.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

TEST_F(TicketPluginLibraryTest, TheTicketNumberIsDrawnLargeInItsBox)
{
    const QRect numberBox(12, 28, 64, 54); // inside the plain sample's number frame
    const QImage five = draw(kPlain, u"市役所前"_s, 12, 5, 7, -1);
    const QImage eighteen = draw(kPlain, u"市役所前"_s, 12, 18, 7, -1);
    EXPECT_GT(darkPixels(five, numberBox), 250); // a 54-px bold digit
    // Two digits leave more ink than one, so this fails if only part of the number is drawn.
    EXPECT_GT(darkPixels(eighteen, numberBox), darkPixels(five, numberBox));
    EXPECT_NE(five.copy(numberBox), eighteen.copy(numberBox));
    // The plug-in paints only its own size.
    EXPECT_EQ(five.pixel(225, 5), qRgb(255, 255, 255));
    // Column 225 and row 100 lie outside 220 × 93, while the picture itself is 240 × 160.
    EXPECT_EQ(five.pixel(5, 100), qRgb(255, 255, 255));
}

TEST_F(TicketPluginLibraryTest, CompanyIndexChoosesTheHeaderAndMinusOneFallsBack)
{
    // Only the header strip is compared, since that is where the company shows.
    const QRect header(2, 2, 228, 19);
    const QImage first = draw(kBarcode, u"市役所前"_s, 12, 5, 7, 0);
    EXPECT_EQ(draw(kBarcode, u"市役所前"_s, 12, 5, 7, -1).copy(header), first.copy(header));
    // The sample has three companies, so 99 is past the end and, like -1, gives the header of
    // index 0.
    EXPECT_EQ(draw(kBarcode, u"市役所前"_s, 12, 5, 7, 99).copy(header), first.copy(header));
    EXPECT_NE(draw(kBarcode, u"市役所前"_s, 12, 5, 7, 2).copy(header), first.copy(header));
}

TEST_F(TicketPluginLibraryTest, ThePlainSampleDrawsAlsoWithoutCompanyOrRoute)
{
    const QImage ticket = draw(kPlain, u"市役所前"_s, 0, 5, 1, -1);
    EXPECT_GT(darkPixels(ticket, QRect(12, 28, 64, 54)), 250);
}

TEST_F(TicketPluginLibraryTest, ALongStopNameIsSqueezedIntoItsBox)
{
    const QImage ticket = draw(kPlain, u"東山ニュータウン中央バスターミナル"_s, 12, 5, 7, -1);
    // The stop's text box starts at x 90 and is 124 wide, so its last column is 213. Columns 215
    // to 217 must stay empty, while 200 to 213 must hold ink.
    const QRect rightOfIt(215, 50, 3, 19);
    EXPECT_EQ(darkPixels(ticket, rightOfIt), 0);
    // Squeezed, not cut: ink reaches the box's right end.
    EXPECT_GT(darkPixels(ticket, QRect(200, 50, 14, 19)), 10);
}

TEST_F(TicketPluginLibraryTest, TheStopNameAndDateComeBackUnchanged)
{
    // The picture is left unfilled because only the two strings are checked here. It is declared
    // before the painter so that it outlives it.
    QImage picture(240, 160, QImage::Format_RGB32);
    QPainter painter(&picture);
    QString stop = u"市役所前"_s, date = u"2026/12/09"_s;
    library.ZT4_DrawSeiriken(kPlain, painter, stop, date, u"23:59:59"_s, 12, 5, 7, -1);
    EXPECT_EQ(stop, u"市役所前"_s);
    EXPECT_EQ(date, u"2026/12/09"_s);
}

TEST_F(TicketPluginLibraryTest, AParsedPluginIsKeptUntilItsFileChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"copy.4SP"_s);
    ASSERT_TRUE(QFile::copy(kPlain, path));
    PlgInfo info;
    ASSERT_EQ(library.ZT4_GetPlgInfo(path, info), 1);
    draw(path, u"市役所前"_s, 12, 5, 7, -1);
    library.plgCompanies(path);
    // Information, drawing and companies together needed one parse.
    EXPECT_EQ(library.pluginCache().parses(), 1);

    // Rewritten as something else: refused from then on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{}");
    file.close();
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_EQ(library.ZT4_GetPlgInfo(path, info), 0);
    // The changed file was parsed once more, and the earlier good result was not served again.
    EXPECT_EQ(library.pluginCache().parses(), 2);
}

} // namespace

// A stop name thousands of characters long: only the part that can show in its box is drawn, so a
// drawing costs what a short one does, and the ticket looks exactly as with a name just long enough
// to fill the box, whichever way the line is aligned.
TEST_F(TicketPluginLibraryTest, AStopNameThousandsOfCharactersLongDrawsWhatShows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"aligned.4SP"_s);
    QFile plain(kPlain);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    QByteArray document = plain.readAll();
    const QByteArray stopLine =
        R"({"type": "text", "x": 90, "y": 49, "width": 124, "height": 21, "text": "{stop}　乗車",
       "size": 16, "weight": 700, "color": "#111111"},)";
    // QByteArray::replace does nothing when the text is absent, so this stops the test if the
    // sample's wording or spacing has changed.
    ASSERT_TRUE(document.contains(stopLine));
    document.replace(stopLine,
                     R"({"type": "text", "x": 4, "y": 100, "width": 230, "height": 18, "text": "{stop}",
       "size": 16, "shrink": false, "color": "#111111"},
      {"type": "text", "x": 4, "y": 120, "width": 230, "height": 18, "text": "{stop}",
       "size": 16, "shrink": false, "align": "center", "color": "#111111"},
      {"type": "text", "x": 4, "y": 140, "width": 230, "height": 18, "text": "{stop}",
       "size": 16, "shrink": false, "align": "right", "color": "#111111"},)");
    // The three new rows reach down to y 158, below the sample's height of 93, so the ticket must
    // grow to hold them.
    document.replace(R"("PrevWidth": 220, "PrevHeight": 93)", R"("PrevWidth": 240, "PrevHeight": 160)");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(document);
    out.close();

    // Forty full-width characters at size 16 come to about 640 pixels, well over the 230 of the
    // box, and shrinking is off, so each row is filled from end to end.
    const QImage filling = draw(path, QString(40, u'停'), 12, 5, 7, -1);
    // The rectangle spans the three rows, y 100 to 157. Without this check, tickets that were
    // equally blank would pass the comparison below.
    EXPECT_GT(darkPixels(filling, QRect(4, 100, 230, 58)), 1000);
    for (const int length : {16000, 32767})
        EXPECT_EQ(draw(path, QString(length, u'停'), 12, 5, 7, -1), filling) << length;
}
