/*
 * Drives the fare panel form through its public methods, its controls' signals and synthetic mouse
 * presses, then reads back what the form did. The fixture builds a fresh form per test and wires
 * it to fake hosts and a fake dialog library, so host calls land in one ordered log and dialog
 * answers are set beforehand. The earlier tests check startup, layout, window shape, dragging,
 * digit settings and twip positions through properties. The rendering tests grab the form as an
 * image and compare device pixels, which makes the screen scale part of their arithmetic.
 */
#include "PanelFixture.h"

#include "controls/ChimeiCtl_A.h"
#include "panel/PanelFace.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTime>
#include <QTimer>

using namespace panel_test;
using namespace Qt::StringLiterals;
using controls::M_Degit;

namespace {

// A colour keeps red in its lowest byte, the reverse of QRgb, so the bytes are picked apart one by
// one: 0x00008000 gives (0, 128, 0). qRgb also sets full alpha, which an exact comparison with a
// grabbed opaque pixel needs.
QRgb rgbOf(core::Colour c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Delivers the press synchronously, so its effect can be checked as soon as this returns.
// QApplication passes a mouse press that a widget ignores on to its parent, as with a real click.
void press(QWidget *target, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(PanelTest, StartsUpWithoutSettingsFile)
{
    // Both options start with values unlike the model's defaults, so the checks further down can
    // tell that startup overwrote them.
    options.ticketNumbersShown = false;
    options.ticketNumberColours = {1, 2, 3};
    bool shapedBeforeSettings = false;
    // The callback writes to the same log as the hosts, which places the settings load in the
    // order of calls. It also samples the mask at that moment, because afterwards one could not
    // tell whether the shape came first.
    form->startUp([&] {
        hosts.log << QStringLiteral("LoadIni");
        shapedBeforeSettings = !form->mask().isEmpty();
    });

    // The whole list is compared, so an extra, missing or reordered host call fails here.
    EXPECT_EQ(hosts.log, (QStringList{u"stopNamePage off"_s, u"showControlPanel"_s, u"LoadIni"_s}));
    EXPECT_TRUE(shapedBeforeSettings);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->size(), QSize(526, 245));
    // The window system reports the control panel's new place back. At a fractional scale a whole
    // logical pixel is not a whole device pixel, so the corner may miss by one.
    const QRect available = hosts.window->screen()->availableGeometry();
    // The frame is read anew on each call, since the window system may move the window while the
    // wait below runs the event loop. The window exists from showControlPanel on, so this has to
    // come after startUp.
    const auto frame = [&] { return hosts.window->frameGeometry(); };
    const qreal dpr = hosts.window->devicePixelRatioF();
    // A scale of 1 or 2 allows no miss; 1.5 differs from its floor of 1 and allows one pixel.
    const int slack = dpr == std::floor(dpr) ? 0 : 1;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QPoint miss = frame().bottomRight() - available.bottomRight();
        return std::abs(miss.x()) <= slack && std::abs(miss.y()) <= slack;
    })) << frame().x()
        << "," << frame().y() << " " << frame().width() << "x" << frame().height() << " in "
        << available.width() << "x" << available.height();

    // The model's defaults went into the options, and every mode has the built-in face.
    EXPECT_TRUE(options.ticketNumbersShown);
    EXPECT_EQ(options.ticketNumberColours, (std::array<core::Colour, 3>{0x00008000, 0x0000C000, 0x0000C000}));
    EXPECT_FALSE(form->imgRes(0).isNull());
    EXPECT_EQ(form->picture(), form->imgRes(0));
    EXPECT_EQ(form->imgRes(1), form->imgRes(0));
    EXPECT_EQ(form->imgRes(2), form->imgRes(0));

    // Slots blank; the last one keeps its fare one position to the left.
    for (int n = 1; n <= 40; ++n)
        EXPECT_EQ(form->Degit(n)->litText(), QString()) << n;
    EXPECT_EQ(form->Degit(40)->Shift(), 1);
    // Slots 39 and 40 get the same number, so the trailing blank in "230 " can come from nothing
    // but the shift of 1 on slot 40.
    form->setSlotValue(39, std::int32_t{230});
    form->setSlotValue(40, std::int32_t{230});
    EXPECT_EQ(form->Degit(39)->litText(), u"230"_s);
    EXPECT_EQ(form->Degit(40)->litText(), u"230 "_s);
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(PanelTest, LaysOutTheDesignedControls)
{
    struct Place {
        QString name;
        QRect rect;
        bool visible;
    };
    // Degit 1, 8, 33 and 40 are the corners of a grid of five rows of eight. The labels sample
    // places inside it: number 13 is 8 + 5, hence the second row, fifth column.
    const Place table[] = {
        {u"Degit(1)"_s, {59, 47, 52, 20}, true},          {u"Degit(8)"_s, {454, 47, 52, 20}, true},
        {u"Degit(33)"_s, {59, 202, 52, 20}, true},        {u"Degit(40)"_s, {454, 202, 52, 20}, true},
        {u"lblSeiriNum(2)"_s, {116, 30, 52, 16}, true},   {u"lblSeiriNum(13)"_s, {284, 67, 52, 16}, true},
        {u"lblSeiriNum(35)"_s, {171, 184, 52, 16}, true}, {u"Degit(0)"_s, {140, 2, 52, 20}, false},
        {u"lblSeiriNum(0)"_s, {79, 3, 52, 16}, false},    {u"TimeDegit(0)"_s, {363, 2, 26, 20}, false},
        {u"TimeDegit(1)"_s, {390, 2, 26, 20}, false},     {u"ChimeiCtl"_s, {17, 229, 37, 196}, false},
    };
    // isVisible is false for a child while its window is hidden, so the form must be shown before
    // the table is checked.
    form->show();
    for (const auto &place : table) {
        auto *w = form->findChild<QWidget *>(place.name);
        // Stops the test on a missing name, because the lines below dereference the pointer.
        ASSERT_NE(w, nullptr) << place.name.toStdString();
        EXPECT_EQ(w->geometry().topLeft(), place.rect.topLeft()) << place.name.toStdString();
        if (place.name != u"ChimeiCtl"_s) { // the board sizes itself by its border style
            EXPECT_EQ(w->size(), place.rect.size()) << place.name.toStdString();
        }
        EXPECT_EQ(w->isVisible(), place.visible) << place.name.toStdString();
    }
    EXPECT_EQ(form->TimeDegit(0)->Keta(), 2);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form->Timer1()->interval(), 1000);
    form->setWindowTitle(u"ミトラ - 型番:K27"_s);
    EXPECT_EQ(form->accessibleName(), u"ミトラ - 型番:K27"_s);
}

TEST_F(PanelTest, ShapeCutsTheCorners)
{
    const QRegion shape = panel::Form1::roundedShape(QSize(526, 245));
    // The last pixel of a 526 x 245 window is (525, 244), so (524, 243) is one step in from the
    // bottom right corner and must still be cut off.
    for (QPoint outside : {QPoint(0, 0), QPoint(1, 1), QPoint(525, 0), QPoint(0, 244), QPoint(524, 243)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();
    // (263, 0) and (0, 122) lie on the outer edge halfway along a side: the cut is confined to the
    // corners. (519, 238) is six pixels in from the bottom right, matching (6, 6).
    for (QPoint inside : {QPoint(6, 6), QPoint(263, 0), QPoint(0, 122), QPoint(519, 238), QPoint(263, 122)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    form->applyShape();
    EXPECT_EQ(form->mask(), shape);
}

TEST_F(PanelTest, OnlyALeftPressOnTheFaceMovesTheWindow)
{
    form->show();
    press(form.get(), {20, 230}, Qt::RightButton);
    press(form.get(), {20, 230}, Qt::MiddleButton);
    EXPECT_EQ(form->moves, 0);
    // A press that a digit or label ignored would travel up to the form, so a count still at zero
    // shows that clicking a control does not start a move by that route.
    press(form->Degit(5), {10, 10}, Qt::LeftButton);
    press(form->lblSeiriNum(5), {10, 5}, Qt::LeftButton);
    EXPECT_EQ(form->moves, 0);
    press(form.get(), {20, 230}, Qt::LeftButton);
    EXPECT_EQ(form->moves, 1);
}

TEST_F(PanelTest, AcceptedDigitSettingsGoToAllFortySlots)
{
    // The values are set before the dialog so that the redraw with the new format can be seen
    // without setting them again.
    form->setSlotValue(1, std::int32_t{7});
    form->setSlotValue(40, std::int32_t{7});
    // Runs inside the dialog call, the one moment when the control panel is expected to be
    // disabled.
    library.whileOpen = [&] { EXPECT_FALSE(hosts.controlPanelEnabled); };
    // The new settings go back through the references; the return value 1 is what marks them as
    // accepted.
    library.answer = [](std::int16_t &zeroMode, std::int16_t &shift, std::int16_t &fillZero) {
        zeroMode = 1;
        shift = 0;
        fillZero = 3;
        return 1;
    };
    Q_EMIT form->Degit(12)->DblClick();

    EXPECT_EQ(hosts.log, (QStringList{u"disable"_s, u"enable"_s}));
    for (int n = 1; n <= 40; ++n) {
        const M_Degit *slot = form->Degit(n);
        EXPECT_EQ(slot->FillZero(), 3) << n;
        EXPECT_EQ(slot->ZeroMode(), 1) << n;
        EXPECT_EQ(slot->Shift(), 0) << n;
    }
    // Redrawn at once with the values they held.
    EXPECT_EQ(form->Degit(1)->litText(), u"007"_s);
    // Slot 40 loses its startup shift of 1 like the rest, so 7 filled to three places reads "007"
    // with no trailing blank.
    EXPECT_EQ(form->Degit(40)->litText(), u"007"_s);
    // Index 0 and the clock digits lie outside slots 1 to 40 and must keep their own format.
    EXPECT_EQ(form->Degit(0)->FillZero(), 0);
    EXPECT_EQ(form->TimeDegit(0)->FillZero(), 0);
}

TEST_F(PanelTest, CancelledDigitSettingsLeaveTheOtherSlots)
{
    // The dialog changes its arguments and still returns 0, so the form has to go by the return
    // value and not by altered numbers. Slot 12, which opened the dialog, is left out of the
    // checks below.
    library.answer = [](std::int16_t &zeroMode, std::int16_t &, std::int16_t &fillZero) {
        zeroMode = 3;
        fillZero = 2;
        return 0;
    };
    Q_EMIT form->Degit(12)->DblClick();
    EXPECT_EQ(hosts.log, (QStringList{u"disable"_s, u"enable"_s}));
    for (int n = 1; n <= 40; ++n) {
        if (n != 12) {
            EXPECT_EQ(form->Degit(n)->FillZero(), 0) << n;
            EXPECT_EQ(form->Degit(n)->ZeroMode(), 0) << n;
        }
    }
    EXPECT_EQ(form->Degit(40)->Shift(), 1);

    // A slot that does not allow settings opens nothing.
    form->Degit(3)->setUserSet(false);
    // Drops the disable and enable entries of the first dialog, so that an empty log proves the
    // second double click did nothing.
    hosts.log.clear();
    // The comma expression records a failure if the dialog opens at all, and the 1 merely gives
    // the lambda its integer result.
    library.answer = [](std::int16_t &, std::int16_t &, std::int16_t &) { return ADD_FAILURE(), 1; };
    Q_EMIT form->Degit(3)->DblClick();
    EXPECT_TRUE(hosts.log.isEmpty());
}

TEST_F(PanelTest, SettingsPortReachesTheFareDigitsAndTheBoard)
{
    // Writes go through the settings interface and most results are read from the controls
    // themselves, which shows that the calls reach them.
    core::PanelSettingsTarget &port = *form;
    // A fare is set first so that the blank expected after restoreDegit is visibly a reset and not
    // the initial state.
    form->Degit(5)->setValue(std::int32_t(230));
    port.restoreDegit(5, {2, 1, 3}, 0x00010203, 0x00040506, 0x00070809);
    const controls::M_Degit *digit = form->Degit(5);
    EXPECT_EQ(port.degitFormat(5), (core::DegitFormat{2, 1, 3}));
    EXPECT_EQ(digit->BackColor(), 0x00010203u);
    EXPECT_EQ(digit->BaseForeColor(), 0x00040506u);
    EXPECT_EQ(digit->DegitForeColor(), 0x00070809u);
    EXPECT_EQ(digit->Value(), core::DigitValue(QStringLiteral(" ")));
    // Out-of-range formats are corrected as the digit's properties correct them.
    port.restoreDegit(6, {9, 5, 9}, 0, 0, 0);
    // The first and last numbers come down from 9 to 3 and 4, while the middle 5 falls back to 0.
    EXPECT_EQ(port.degitFormat(6), (core::DegitFormat{3, 0, 4}));

    port.setDegitColors(0x00111111, 0x00222222, 0x00333333);
    port.setTimeDegitColors(0x00444444, 0x00555555, 0x00666666);
    for (int slot = 1; slot <= 40; ++slot)
        EXPECT_EQ(form->Degit(slot)->DegitForeColor(), 0x00333333u) << slot;
    EXPECT_EQ(form->TimeDegit(1)->BackColor(), 0x00444444u);

    port.setChimeiColors(0x00808080, 0x0000FFFF);
    port.setChimeiFontMode(-1);
    port.setChimeiFontBold(true);
    EXPECT_EQ(form->ChimeiCtl()->ForeColor(), 0x0000FFFFu);
    EXPECT_EQ(form->ChimeiCtl()->FontMode(), -1);
    EXPECT_TRUE(form->ChimeiCtl()->FontBold());
}

TEST_F(PanelTest, FormInfoIsInTwips)
{
    // One pixel is 15 twips: 1500 / 15 = 100 and 3015 / 15 = 201.
    form->SetFormInfo({1500, 3015});
    EXPECT_EQ(form->pos(), QPoint(100, 201));
    const core::FormInfo info = form->GetFormInfo();
    EXPECT_EQ(info.Left, 1500);
    EXPECT_EQ(info.Top, 3015);

    // Saved at another resolution: the nearest pixel.
    form->SetFormInfo({1508, 22});
    // 1508 / 15 is about 100.5 and rounds up to 101; 22 / 15 is about 1.5 but just below it and
    // rounds down to 1.
    EXPECT_EQ(form->pos(), QPoint(101, 1));
    // The position is reported from the pixel, 101 * 15 = 1515, so the stored 1508 does not come
    // back.
    EXPECT_EQ(form->GetFormInfo().Left, 1515);
    EXPECT_EQ(form->GetFormInfo().Top, 15);
}

TEST_F(PanelTest, RendersAsAFareDisplay)
{
    form->startUp({});
    form->lampTest();
    // Clears what the lamp test lit; slots 16 to 40 get no fare afterwards and must appear blank
    // in the grab.
    form->ResetAllDegit();
    const int fares[] = {170, 210, 230, 250, 270, 290, 310, 330, 350, 370, 390, 410, 430, 450, 470};
    for (int n = 1; n <= 15; ++n)
        form->setSlotValue(n, std::int32_t{fares[n - 1]});
    const QImage shot = form->grab().toImage();
    // Setting the variable keeps the picture for viewing by eye; the checks do not depend on it.
    if (const QByteArray dir = qgetenv("K27_RENDER_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + u"/panel.png"_s);

    // Read in device pixels: the suite runs at several screen scales.
    const qreal dpr = shot.devicePixelRatio();
    // Degit(1) shows "170": some pixel of its field is lit.
    const QRect slot1 = onDevice(form->Degit(1)->geometry(), dpr);
    const QRgb lit = rgbOf(form->Degit(1)->DegitForeColor());
    int litPixels = 0;
    for (int y = slot1.top(); y <= slot1.bottom(); ++y)
        for (int x = slot1.left(); x <= slot1.right(); ++x)
            litPixels += shot.pixel(x, y) == lit;
    // The threshold grows with the area of a logical pixel: more than 20 at scale 1, more than 80
    // at scale 2.
    EXPECT_GT(litPixels, 20 * dpr * dpr);
    // Degit(30) is blank: nothing lit, and the dark fare window of the face frames it.
    const QRect field30 = form->Degit(30)->geometry();
    const QRect slot30 = onDevice(field30, dpr);
    for (int y = slot30.top(); y <= slot30.bottom(); ++y)
        for (int x = slot30.left(); x <= slot30.right(); ++x)
            ASSERT_NE(shot.pixel(x, y), lit);
    const QRgb rim = logicalPixel(shot, field30.left() - 1, field30.center().y());
    EXPECT_LT(qGray(rim), 80);
    EXPECT_GT(qGray(logicalPixel(shot, field30.left() - 3, field30.center().y())),
              170); // the panel between windows
    // logicalPixel applies the ratio of whichever image it is given, so the grab and the face
    // image can be read at the same logical point even if their densities differ.
    EXPECT_EQ(rim, logicalPixel(form->imgRes(0), field30.left() - 1, field30.center().y()));
    // Ticket numbers in dark green above the slots.
    const QRect label30 = onDevice(form->lblSeiriNum(30)->geometry(), dpr);
    int greenPixels = 0;
    for (int y = label30.top(); y <= label30.bottom(); ++y)
        for (int x = label30.left(); x <= label30.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // Counts by a margin of 40 over red and blue instead of an exact match, so the blended
            // edge pixels of the text can count too.
            greenPixels += qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
        }
    EXPECT_GT(greenPixels, 10);
}

// Each field shows its face in the panel pixel for pixel, from the device pixel nearest to its
// place: nothing of a fare is scaled or smeared, whatever the scale (at 150 % the fields stand at
// half device pixels).
TEST_F(PanelTest, FieldsShowTheirFacesUnscaledInDevicePixels)
{
    form->startUp({});
    // The fares run from 110 to 500 and are all different, so a field drawn in another's place
    // would not match.
    for (int n = 1; n <= 40; ++n)
        form->setSlotValue(n, std::int32_t{100 + 10 * n});
    // Both sides are brought to the same format, so that the comparison is about colours and not
    // about alpha or storage.
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = shot.devicePixelRatio();
    for (int n : {1, 2, 9, 27, 40}) {
        const controls::M_Degit *field = form->Degit(n);
        const QImage face = field->face().convertToFormat(QImage::Format_RGB32);
        // Slot 1 stands at x = 59, which is 88.5 at scale 1.5; std::round takes halves away from
        // zero, giving 89.
        const QPoint at(int(std::round(field->x() * dpr)), int(std::round(field->y() * dpr)));
        // The last device column and row may fall to the window's next pixel: compare the rest.
        const QRect compared(at, face.size() - QSize(1, 1));
        ASSERT_EQ(shot.copy(compared), face.copy(QRect(QPoint(0, 0), compared.size())))
            << "Degit(" << n << ") at device " << at.x() << "," << at.y() << ", scale " << dpr;
    }
}

TEST_F(PanelTest, ClockTickPutsHoursAndMinutesIntoTheClockDigits)
{
    // The time is taken on both sides of the tick, since the minute or hour may change in between:
    // from 10:59 to 11:00 either reading is accepted.
    const QTime before = QTime::currentTime();
    // Raises the timer's signal by name, which spares the test the one second interval and works
    // without starting the timer.
    ASSERT_TRUE(QMetaObject::invokeMethod(form->Timer1(), "timeout"));
    const QTime after = QTime::currentTime();
    // std::get throws if the digit holds something other than an integer, so this also checks the
    // kind of value stored.
    const auto hours = std::get<std::int32_t>(form->TimeDegit(0)->Value());
    const auto minutes = std::get<std::int32_t>(form->TimeDegit(1)->Value());
    EXPECT_TRUE(hours == before.hour() || hours == after.hour());
    EXPECT_TRUE(minutes == before.minute() || minutes == after.minute());
    // The tick must leave the fare slots alone.
    EXPECT_EQ(form->Degit(1)->litText(), QString());
}
