/*
 * Checks that a bar code whose box is too small is refused when its plug-in is read, and that one
 * accepted at exactly the size it needs can be decoded after drawing. Each test builds a plug-in
 * of one code as JSON, saves it through the fixture and hands the path to
 * platform::readTicketPlugin or to QtCompanionLibrary. Two of the tests compare whole messages
 * with line and column, so they depend on the exact layout QJsonDocument gives the JSON.
 */
#include "core/plugin/TicketFields.h"
#include "platform/QtCompanionLibrary.h"
#include "platform/TicketPainter.h"
#include "support/BarcodeReading.h"
#include "support/QtApplication.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A plug-in of one bar code in a box of the given size, on a ticket just large enough.
QByteArray oneBarcode(const QString &symbology, const QString &data, int width, int height,
                      int maxRoute = 999, int routeMode = 0)
{
    // QJsonObject writes its keys sorted and one to a line, so another key here moves the items
    // down and changes the line numbers the tests expect.
    const QJsonObject info{
        {u"PrevWidth"_s, std::max(width, 16)},
        {u"PrevHeight"_s, std::max(height, 16)},
        {u"CanDate"_s, 1},
        {u"CanTime"_s, 1},
        {u"CanRouteNo"_s, 1},
        {u"CanStopName"_s, 1},
        {u"CanBarcode"_s, 1},
        {u"BarcodeCount"_s, 1},
        {u"MaxRouteNo"_s, maxRoute},
        {u"BarcodeRouteMode"_s, routeMode},
        {u"StopRangeFrom"_s, 1},
        {u"StopRangeTo"_s, 300},
        {u"CorpSwitch"_s, 0},
    };
    const QJsonArray items{QJsonObject{{u"type"_s, u"barcode"_s},
                                       {u"x"_s, 0},
                                       {u"y"_s, 0},
                                       {u"width"_s, width},
                                       {u"height"_s, height},
                                       {u"symbology"_s, symbology},
                                       {u"data"_s, data}}};
    return QJsonDocument(QJsonObject{{u"format"_s, u"K27-ticket-plugin"_s},
                                     {u"version"_s, 1},
                                     {u"info"_s, info},
                                     {u"comment"_s, QString()},
                                     {u"companies"_s, QJsonArray{}},
                                     {u"ticket"_s, QJsonObject{{u"items"_s, items}}}})
        .toJson();
}

class BarcodeFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const QByteArray &bytes)
    {
        // The running number gives each document of a test its own file, 1.4SP and then 2.4SP, so
        // none overwrites an earlier one.
        const QString path = dir.filePath(QString::number(++files) + u".4SP"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk when `file` is destroyed on return, before the caller opens the
        // path.
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    int files = 0;
};

// Each symbology at the edge: the box its widest value needs is accepted, one pixel less is refused
// with what it needs. Code128 "{route}" with routes up to 9999 is widest at three digits (two in
// code C, one in code B), not at four.
TEST_F(BarcodeFit, ACodeThatCannotFitItsBoxIsRefusedWhenRead)
{
    // Width and height are the smallest box that is accepted. A null `widest` leaves out the check
    // that the message quotes the value.
    struct Case {
        const char *symbology, *data;
        int width, height, maxRoute, routeMode;
        const char *widest;
    };
    // The linear widths are modules of one pixel. ITF: 4 to start, 18 for each of four digit
    // pairs, 5 to stop, 81 in all. Codabar: seven digits of 10 with their gaps, a start letter of
    // 11 with its gap and a stop letter of 10, 91 in all. Code128: start, R, three digits and
    // check at 11 each and a stop of 13, 79 in all.
    const Case cases[] = {
        {"ITF", "{routecode}{stopno:4}", 81, 10, 999, 0, "99999999"},
        {"Codabar", "{ticket:3}{month:2}{day:2}", 91, 10, 999, 0, "9999999"},
        {"Code128", "R{route}", 79, 10, 9999, 1, "R999"},
        {"QRCode", "{stop}", 33, 33, 999, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbology);
        const QString symbology = QString::fromUtf8(c.symbology), data = QString::fromUtf8(c.data);
        const auto fits = platform::readTicketPlugin(
            write(oneBarcode(symbology, data, c.width, c.height, c.maxRoute, c.routeMode)));
        EXPECT_TRUE(fits.ok()) << fits.error.toStdString();
        const bool square = symbology == u"QRCode";
        // The QR code loses a pixel on both sides. The linear codes keep their height of 10, since
        // they need only 1, and fail on width alone.
        const auto tooSmall = platform::readTicketPlugin(write(
            oneBarcode(symbology, data, c.width - 1, c.height - (square ? 1 : 0), c.maxRoute, c.routeMode)));
        ASSERT_FALSE(tooSmall.ok());
        const QString needs = u"item 1: the "_s + symbology + u" bar code needs "_s +
                              QString::number(c.width) + u" × "_s + QString::number(square ? c.height : 1) +
                              u" pixels for its widest value"_s;
        EXPECT_TRUE(tooSmall.error.contains(u": "_s + needs)) << tooSmall.error.toStdString();
        if (c.widest) {
            EXPECT_TRUE(tooSmall.error.contains(u'"' + QString::fromUtf8(c.widest) + u'"'))
                << tooSmall.error.toStdString();
        }
    }
}

// A code that was accepted prints whole for the widest values it was checked for.
TEST_F(BarcodeFit, AnAcceptedCodePrintsItsWidestValue)
{
    platform::QtCompanionLibrary library;
    const QString path = write(oneBarcode(u"QRCode"_s, u"{stop}"_s, 33, 33));
    QImage ticket(33 * 4, 33 * 4, QImage::Format_RGB32);
    ticket.setDevicePixelRatio(4); // one module over four pixels, with the white around it
    ticket.fill(Qt::white);
    QString name(core::plugin::kDesignStopNameLength, u'停');
    QString date = u"12-20-2026"_s;
    {
        // The inner block ends the painter before the ticket is copied into the frame.
        QPainter dc(&ticket);
        library.ZT4_DrawSeiriken(path, dc, name, date, u"08:15:00"_s, 12, 5, 9, -1);
    }
    QImage framed(ticket.width() + 40, ticket.height() + 40, QImage::Format_RGB32);
    // The 20 pixels of white on each side give the decoder a margin around the ticket.
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(20, 20, ticket);
    const auto found = support::decodeBarcodes(framed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, name);
}

// A document refused for other reasons still has its codes measured: an author sees every problem.
TEST_F(BarcodeFit, TheFitIsReportedBesideOtherProblemsInTheOrderOfTheItems)
{
    QJsonObject document =
        QJsonDocument::fromJson(oneBarcode(u"ITF"_s, u"{routecode}{stopno:4}"_s, 60, 10)).object();
    QJsonObject ticket = document.value(u"ticket"_s).toObject();
    QJsonArray items = ticket.value(u"items"_s).toArray();
    items.append(QJsonObject{{u"type"_s, u"text"_s},
                             {u"x"_s, 0},
                             {u"y"_s, 0},
                             {u"width"_s, 10},
                             {u"height"_s, 10},
                             {u"text"_s, u"{ticket}"_s},
                             {u"size"_s, 8},
                             {u"exec"_s, 1}});
    // QJsonObject::value hands out copies, so the longer array has to be put back into the ticket
    // and the ticket into the document.
    ticket[u"items"_s] = items;
    document[u"ticket"_s] = ticket;
    const auto read = platform::readTicketPlugin(write(QJsonDocument(document).toJson()));
    EXPECT_EQ(
        read.problems.join(u'\n').toStdString(),
        "line 23, column 13: item 1: the ITF bar code needs 81 × 1 pixels for its widest value \"99999999\", "
        "but its box is 60 × 10\n"
        "line 32, column 13: item 2: unknown key \"exec\"");
}

TEST_F(BarcodeFit, TheLibraryGivesTheReasonAndRefusesThePlugin)
{
    platform::QtCompanionLibrary library;
    const QString path = write(oneBarcode(u"ITF"_s, u"{routecode}{stopno:4}"_s, 60, 10));
    core::plugin::PlgInfo info{};
    EXPECT_EQ(library.ZT4_GetPlgInfo(path, info), 0);
    EXPECT_EQ(
        library.plgRefusal(path).toStdString(),
        "line 23, column 13: item 1: the ITF bar code needs 81 × 1 pixels for its widest value \"99999999\", "
        "but its box is 60 × 10");
    // The reason can be asked for without reading the information first. A missing file has a
    // reason of its own, and an accepted plug-in gives an empty text.
    EXPECT_EQ(library.plgRefusal(dir.filePath(u"none.4SP"_s)), u"no file"_s);
    EXPECT_TRUE(
        library.plgRefusal(QStringLiteral(K27_SOURCE_DIR "/data/plugins/barcode-ticket.4SP")).isEmpty());
}

} // namespace
