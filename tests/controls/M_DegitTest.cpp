/*
 * Tests the digit field from outside: what its setters store, what its face shows, what it
 * notifies, and how it deals with the settings dialog, layouts, mouse and accessibility. Faces are
 * mostly checked by sampling: a second painter built with the field's own style and size says
 * where each segment's centre lies, and the pixel there must carry the lit or unlit colour. Much
 * of this rests on one split between setters: Shift, ZeroMode and FillZero are stored without
 * redrawing, while setValue or setDegitStyle redraws with whatever is stored. So tests of
 * formatted text set the formatting first and redraw last.
 */
#include "controls/M_Degit.h"
#include "controls/SevenSegmentPainter.h"
#include "support/QtApplication.h"
#include "support/SilentCompanionLibrary.h"

#include <QAccessible>
#include <QMouseEvent>

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using controls::M_Degit;
using controls::SevenSegmentPainter;
using core::DigitValue;

namespace {

// Answers the digit settings dialog in advance; every other call is unused by the field.
class FakeLibrary : public support::SilentCompanionLibrary {
public:
    // Plays the user's part: it may change the three values through the references, and its result
    // becomes the dialog's. Left empty, the call returns 0 and changes nothing.
    std::function<std::int32_t(std::int16_t &, std::int16_t &, std::int16_t &)> answer;
    QWidget *owner = nullptr;
    std::int16_t keta = 0;
    int calls = 0;

    std::int32_t Call_dlg100(QWidget *o, std::int16_t k, std::int16_t &zeroMode, std::int16_t &shift,
                             std::int16_t &fillZero) override
    {
        ++calls;
        owner = o;
        keta = k;
        return answer ? answer(zeroMode, shift, fillZero) : 0;
    }

    FakeLibrary()
    {
        unexpected = [](const char *call) { ADD_FAILURE() << call; };
    }
};

// Red is the lowest byte, so 0x00100000 is blue 16. qRgb sets full alpha, which the exact
// comparisons with QImage::pixel rely on.
QRgb rgbOf(core::Colour c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Allows 8 steps per channel for sampled pixels: 128 against 136 passes, 137 does not. Lit and
// unlit colours in a test must differ by more than that in some channel, or a wrong segment goes
// unnoticed.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// The keys a field reports, in order.
struct KeyRecorder {
    // The lambda holds `this` and the connection lasts as long as the field, so a recorder must
    // not be copied or moved, and the field must emit nothing once it is gone. Assignments made
    // before its construction are not recorded.
    explicit KeyRecorder(M_Degit &field)
    {
        QObject::connect(&field, &M_Degit::propertyChanged, [this](const QString &key) { keys << key; });
    }
    QStringList keys;
};

// Brings up the Qt application before a test body can construct a widget, and owns the library the
// fields are given. Fields are locals of the test bodies, so the library outlives them.
class M_DegitTest : public ::testing::Test {
protected:
    M_DegitTest() { support::qtApplication(); }

    // The colour at the middle of `segment` in position `position` (0 = leftmost) of the face.
    QRgb segmentColour(const M_Degit &field, int position, core::Segment segment) const
    {
        const SevenSegmentPainter glyphs(SevenSegmentPainter::styleOf(field.DegitStyle()),
                                         core::degitCell(field.DegitSize()), field.DegitBold(),
                                         field.CharExtra(), field.face().devicePixelRatio());
        // Each position starts on the device pixel nearest to its place.
        const qreal dpr = field.face().devicePixelRatio();
        // The centre is given within one cell in logical units, so it is scaled first and then
        // moved by the rounded start of the position: position 1 of 13-wide cells at scale 1.25
        // starts at round(16.25) = 16.
        const QPointF p = glyphs.segmentCentre(segment) * dpr +
                          QPointF(std::round(position * glyphs.cell().width * dpr), 0);
        return field.face().pixel(int(std::floor(p.x())), int(std::floor(p.y())));
    }

    // Checks every position: the segments of `lit` (right-aligned, one character per position) in the
    // lit colour, every other segment in the unlit colour.
    void expectFace(const M_Degit &field, const QString &lit, const std::string &what) const
    {
        const int keta = field.Keta();
        for (int pos = 0; pos < keta; ++pos) {
            // Index into the text, negative for positions left of it: "230" in four positions
            // gives -1, 0, 1, 2, so position 0 is expected unlit. It cannot pass the end, since
            // the last position maps to the last character.
            const int j = pos - (keta - int(lit.size()));
            const std::uint8_t on = j >= 0 ? core::segmentsOf(lit[j]) : 0;
            for (core::Segment seg : core::kSegments) {
                const QRgb want = rgbOf((on & seg) ? field.DegitForeColor() : field.BaseForeColor());
                const QRgb got = segmentColour(field, pos, seg);
                EXPECT_TRUE(near(got, want)) << what << ": position " << pos << " segment " << int(seg)
                                             << " is " << std::hex << got << ", want " << want;
            }
        }
    }

    FakeLibrary library;
};

TEST_F(M_DegitTest, StartsWithDefaultsAndABlankFace)
{
    M_Degit field(library);
    EXPECT_EQ(field.properties(), core::DegitProperties{});
    EXPECT_EQ(field.size(), QSize(52, 20));
    EXPECT_TRUE(field.DegitBold());
    EXPECT_EQ(field.CharExtra(), 0);
    // Until a first redrawing assignment not even the unlit row is there, so every pixel is the
    // default BackColor.
    const QImage face = field.face();
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            ASSERT_EQ(face.pixel(x, y), rgbOf(8421504)) << x << "," << y;
    EXPECT_NE(field.hwnd(), 0u);
}

// Out-of-range input is handled differently from property to property: Keta and DegitSize fall
// back to their defaults, 4 and 0; ZeroMode above 3 becomes 0 but -1 is kept; FillZero is cut to
// the current Keta; Shift is clamped, to 0 to 3 at four positions; DegitStyle is stored as given.
TEST_F(M_DegitTest, AssignmentsAreCheckedAsTheyAreStored)
{
    struct Case {
        const char *what;
        std::function<void(M_Degit &)> assign;
        std::function<int(const M_Degit &)> read;
        int expected;
    };
    const auto keta = [](const M_Degit &f) { return int(f.Keta()); };
    const auto size = [](const M_Degit &f) { return int(f.DegitSize()); };
    const auto zero = [](const M_Degit &f) { return int(f.ZeroMode()); };
    const auto fill = [](const M_Degit &f) { return int(f.FillZero()); };
    const auto shift = [](const M_Degit &f) { return int(f.Shift()); };
    const Case cases[] = {
        {"Keta 0", [](M_Degit &f) { f.setKeta(0); }, keta, 4},
        {"Keta 16", [](M_Degit &f) { f.setKeta(16); }, keta, 4},
        {"Keta 1", [](M_Degit &f) { f.setKeta(1); }, keta, 1},
        {"Keta 15", [](M_Degit &f) { f.setKeta(15); }, keta, 15},
        {"DegitSize 7", [](M_Degit &f) { f.setDegitSize(7); }, size, 0},
        {"DegitSize -1", [](M_Degit &f) { f.setDegitSize(-1); }, size, 0},
        {"DegitSize 3", [](M_Degit &f) { f.setDegitSize(3); }, size, 3},
        {"ZeroMode 5", [](M_Degit &f) { f.setZeroMode(5); }, zero, 0},
        {"ZeroMode 4", [](M_Degit &f) { f.setZeroMode(4); }, zero, 0},
        {"ZeroMode 3", [](M_Degit &f) { f.setZeroMode(3); }, zero, 3},
        {"ZeroMode -1", [](M_Degit &f) { f.setZeroMode(-1); }, zero, -1},
        {"FillZero 9", [](M_Degit &f) { f.setFillZero(9); }, fill, 4},
        {"FillZero 3", [](M_Degit &f) { f.setFillZero(3); }, fill, 3},
        {"FillZero after Keta 2", [](M_Degit &f) { f.setKeta(2), f.setFillZero(3); }, fill, 2},
        {"Shift 4", [](M_Degit &f) { f.setShift(4); }, shift, 3},
        {"Shift -2", [](M_Degit &f) { f.setShift(-2); }, shift, 0},
        {"Shift 2", [](M_Degit &f) { f.setShift(2); }, shift, 2},
        {"DegitStyle 9", [](M_Degit &f) { f.setDegitStyle(9); },
         [](const M_Degit &f) { return int(f.DegitStyle()); }, 9},
    };
    for (const Case &c : cases) {
        M_Degit field(library);
        c.assign(field);
        EXPECT_EQ(c.read(field), c.expected) << c.what;
    }
}

// The size is Keta times the cell width, by the cell height: three positions are 57 wide with
// 19-wide cells, 51 with 17, 33 with 11 and 39 with 13. A rejected DegitSize still resizes, to the
// fallback's size.
TEST_F(M_DegitTest, KetaAndDegitSizeResize)
{
    M_Degit field(library);
    field.setKeta(0);
    EXPECT_EQ(field.size(), QSize(52, 20));
    field.setKeta(3);
    field.setDegitSize(2);
    EXPECT_EQ(field.size(), QSize(57, 29));
    field.setDegitSize(1);
    EXPECT_EQ(field.size(), QSize(51, 26));
    field.setDegitSize(3);
    EXPECT_EQ(field.size(), QSize(33, 15));
    field.setDegitSize(7);
    EXPECT_EQ(field.size(), QSize(39, 20));
    // The face covers the field in device pixels, whatever the screen's scale.
    const qreal dpr = field.face().devicePixelRatio();
    // Rounded up so a fraction of a pixel is still covered: at scale 1.25 a width of 39 needs
    // 48.75 and gets 49 device pixels.
    EXPECT_EQ(field.face().size(), QSize(int(std::ceil(39 * dpr)), int(std::ceil(20 * dpr))));
}

// Assigning what a property already holds, as Keta 4 and DegitSize 0 here, notifies too. The exact
// list also shows that the resizing and redrawing behind a setter add no keys of their own, and
// that a corrected value is reported once.
TEST_F(M_DegitTest, EveryAssignmentNotifiesItsKey)
{
    M_Degit field(library);
    KeyRecorder spy(field);
    field.setBaseForeColor(1);
    field.setDegitForeColor(2);
    field.setFillZero(9);
    field.setZeroMode(9);
    field.setShift(9);
    field.setKeta(4);
    field.setDegitSize(0);
    field.setDegitStyle(0);
    field.setValue(0);
    field.setUserSet(true);
    field.setBackColor(3);
    EXPECT_EQ(spy.keys, (QStringList{u"BaseForeColor"_s, u"DegitForeColor"_s, u"FillZero"_s, u"ZeroMode"_s,
                                     u"Shift"_s, u"Keta"_s, u"DegitSize"_s, u"DegitStyle"_s, u"Value"_s,
                                     u"UserSet"_s, u"BackColor"_s}));
}

TEST_F(M_DegitTest, LightsTheFormattedTextRightAlignedOverTheUnlitRow)
{
    M_Degit field(library);
    field.setValue(230);
    expectFace(field, u"230"_s, "230");
    EXPECT_EQ(field.face().pixel(0, 0), rgbOf(field.BackColor()));

    field.setShift(1);
    // The same value again, because setShift alone leaves the face as it was.
    field.setValue(230);
    expectFace(field, u"230 "_s, "230 shifted");

    field.setShift(0);
    field.setValue(-1);
    expectFace(field, u"-1"_s, "-1");

    field.setDegitForeColor(0x000000FF);
    field.setBaseForeColor(0x00303030);
    field.setBackColor(0x00100000);
    field.setValue(12345);
    expectFace(field, u"2345"_s, "12345 in other colours");
    EXPECT_EQ(field.face().pixel(0, 0), rgbOf(0x00100000));
}

TEST_F(M_DegitTest, FormattingPropertiesWaitForTheNextRedraw)
{
    M_Degit field(library);
    field.setValue(7);
    const QImage before = field.face().copy();
    field.setFillZero(3);
    field.setZeroMode(3);
    field.setShift(1);
    field.setUserSet(false);
    EXPECT_EQ(field.face(), before);
    EXPECT_EQ(field.litText(), u"7"_s);

    // Style 0 is already set, yet the assignment redraws: FillZero 3 pads 7 to 007 and Shift 1
    // leaves the last position blank.
    field.setDegitStyle(0); // a redrawing assignment applies them
    expectFace(field, u"007 "_s, "after redraw");
    EXPECT_EQ(field.litText(), u"007 "_s);
}

TEST_F(M_DegitTest, EachStyleAndSizeKeepsItsGlyphsInsideTheirPositions)
{
    for (int style : {0, 1, 2, 5}) {
        for (int size : {0, 1, 2, 3}) {
            M_Degit field(library);
            field.setDegitStyle(std::int16_t(style));
            field.setDegitSize(std::int16_t(size));
            const std::string what = "style " + std::to_string(style) + " size " + std::to_string(size);
            // Lighting all segments of all four positions makes a glyph part that crosses a
            // boundary visible in the scan below.
            field.ResetDegit(true);
            expectFace(field, u"8888"_s, what);
            // Where one position meets the next the face shows through: each glyph is one position wide.
            const int w = core::degitCell(size).width;
            const qreal dpr = field.face().devicePixelRatio();
            for (int boundary = 1; boundary < 4; ++boundary)
                for (int y = 0; y < field.height(); ++y)
                    ASSERT_EQ(field.face().pixel(qRound(boundary * w * dpr), qRound(y * dpr)),
                              rgbOf(field.BackColor()))
                        << what << " at x " << boundary * w << " y " << y;
            field.setValue(u" "_s);
            expectFace(field, u" "_s, what + " blank");
        }
    }
    // The three styles really differ.
    QImage faces[3];
    for (int style = 0; style < 3; ++style) {
        M_Degit field(library);
        field.setDegitStyle(std::int16_t(style));
        field.ResetDegit(true);
        faces[style] = field.face();
    }
    EXPECT_NE(faces[0], faces[1]);
    EXPECT_NE(faces[0], faces[2]);
    EXPECT_NE(faces[1], faces[2]);
}

// At any screen scale (the suite runs at 1, 1.25, 1.5, 1.75 and 2) every position of a field is the
// same glyph, pixel for pixel, starting on a device pixel; and the straight edges of the upright
// styles fall on device pixels: across a segment only its colour and the face's, never a blend.
TEST_F(M_DegitTest, EveryPositionIsTheSameSharpGlyphInDevicePixels)
{
    for (int style : {0, 1, 2}) {
        for (int size : {0, 1, 2, 3}) {
            M_Degit field(library);
            field.setDegitStyle(std::int16_t(style));
            field.setDegitSize(std::int16_t(size));
            field.ResetDegit(true);
            const std::string what = "style " + std::to_string(style) + " size " + std::to_string(size);
            const QImage &face = field.face();
            const qreal dpr = face.devicePixelRatio();
            const int w = core::degitCell(size).width;
            // Rounded down so a copy does not reach into the next position. With 13-wide cells at
            // scale 1.25 the positions start at 0, 16, 33 and 49, and 16 columns of each are
            // compared.
            const int cellPixels = int(std::floor(w * dpr));
            const QImage first = face.copy(0, 0, cellPixels, face.height());
            for (int pos = 1; pos < field.Keta(); ++pos)
                EXPECT_EQ(face.copy(int(std::round(pos * w * dpr)), 0, cellPixels, face.height()), first)
                    << what << ": position " << pos << " differs from the first";
            if (style == 1)
                continue; // the slanted style's uprights lean
            const SevenSegmentPainter glyphs(SevenSegmentPainter::styleOf(style), core::degitCell(size),
                                             field.DegitBold(), field.CharExtra(), dpr);
            // Lit and background are enough because the lamp test leaves no segment in the unlit
            // colour.
            const QSet<QRgb> pure{rgbOf(field.BackColor()), rgbOf(field.DegitForeColor())};
            // Down through the three bars, and across the two upper uprights.
            const int column = int(glyphs.segmentCentre(core::SegA).x() * dpr);
            for (int y = 0; y < face.height(); ++y)
                ASSERT_TRUE(pure.contains(first.pixel(column, y))) << what << ": blended at device y " << y;
            const int row = int(glyphs.segmentCentre(core::SegB).y() * dpr);
            for (int x = 0; x < cellPixels; ++x)
                ASSERT_TRUE(pure.contains(first.pixel(x, row))) << what << ": blended at device x " << x;
        }
    }
}

TEST_F(M_DegitTest, ResetDegitLightsOrBlanksAndRestoresTheFormatting)
{
    M_Degit field(library);
    field.setZeroMode(2);
    field.setFillZero(3);
    field.setShift(2);
    field.setValue(5);
    KeyRecorder spy(field);

    // ResetDegit zeroes the three formatting properties, draws, then restores them. Restoring does
    // not redraw, so "8888" stays in all four positions although Shift is 2 again. The value is
    // not restored: the 5 is gone.
    field.ResetDegit(true);
    expectFace(field, u"8888"_s, "lamp test");
    EXPECT_EQ(field.Value(), DigitValue(u"8888"_s));
    EXPECT_EQ(field.ZeroMode(), 2);
    EXPECT_EQ(field.FillZero(), 3);
    EXPECT_EQ(field.Shift(), 2);
    EXPECT_EQ(spy.keys.size(), 7); // three set to 0, the value, three set back

    field.ResetDegit(false);
    expectFace(field, QString(), "blank");
    EXPECT_EQ(field.Value(), DigitValue(QString()));
    EXPECT_EQ(field.litText(), QString());
}

// The dialog path bypasses the setters: the values come back by reference, are stored unchecked
// and without notification whatever the return value, and the face is redrawn at once. The
// recorder is attached after the set-up, so its empty list speaks for the two dialog calls alone.
TEST_F(M_DegitTest, ShowSetDlgStoresTheLibrarysValuesWhateverTheResult)
{
    M_Degit field(library);
    field.setKeta(4);
    field.setZeroMode(1);
    field.setShift(0);
    field.setFillZero(2);
    field.setValue(7);
    KeyRecorder spy(field);

    std::int16_t seen[3] = {};
    library.answer = [&](std::int16_t &zeroMode, std::int16_t &shift, std::int16_t &fillZero) {
        seen[0] = zeroMode, seen[1] = shift, seen[2] = fillZero;
        zeroMode = 0, shift = 1, fillZero = 3;
        return 0; // not accepted, stored all the same
    };
    EXPECT_EQ(field.ShowSetDlg(), 0);
    EXPECT_EQ(library.owner, &field);
    EXPECT_EQ(library.keta, 4);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 2);
    EXPECT_EQ(field.ZeroMode(), 0);
    EXPECT_EQ(field.Shift(), 1);
    EXPECT_EQ(field.FillZero(), 3);
    expectFace(field, u"007 "_s, "redrawn with the dialog's values");

    library.answer = [](std::int16_t &zeroMode, std::int16_t &shift, std::int16_t &fillZero) {
        zeroMode = 7, shift = 9, fillZero = -3;
        return 1;
    };
    EXPECT_EQ(field.ShowSetDlg(), 1);
    EXPECT_EQ(field.ZeroMode(), 7); // unchecked
    EXPECT_EQ(field.Shift(), 9);
    EXPECT_EQ(field.FillZero(), -3);
    // A shift of 9 moves the text out of a four-position field, so no position is lit.
    expectFace(field, QString(), "shifted out");
    EXPECT_EQ(spy.keys.size(), 0);
    EXPECT_EQ(library.calls, 2);
}

TEST_F(M_DegitTest, DoubleClickWithTheLeftButtonIsReported)
{
    M_Degit field(library);
    int clicks = 0;
    QObject::connect(&field, &M_Degit::DblClick, [&] { ++clicks; });
    const QPointF at(5, 5);
    QMouseEvent left(QEvent::MouseButtonDblClick, at, field.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the counter is up to date without running an event
    // loop.
    QCoreApplication::sendEvent(&field, &left);
    QMouseEvent right(QEvent::MouseButtonDblClick, at, field.mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &right);
    EXPECT_EQ(clicks, 1);
}

TEST_F(M_DegitTest, SavesAndLoadsItsLayout)
{
    M_Degit designed(library);
    designed.setShift(1);
    designed.setValue(u"1"_s);
    const core::DegitLayout layout = designed.saveLayout();
    // Just the two properties that were changed are saved. The assertion stops the test here on
    // another count, since the next lines index both entries.
    ASSERT_EQ(layout.entries().size(), 2u);
    EXPECT_EQ(layout.entries()[0].first, u"Shift"_s);
    EXPECT_EQ(layout.entries()[1].first, u"Value"_s);

    M_Degit field(library);
    field.setValue(230);
    field.resize(100, 40);
    KeyRecorder spy(field);
    // Keys match without regard to case, and values are taken unchecked: Keta becomes 0, which
    // setKeta would have turned into 4.
    core::DegitLayout saved;
    saved.set(u"keta"_s, std::int64_t{0}); // unchecked
    saved.set(u"SHIFT"_s, std::int64_t{1});
    saved.set(u"backcolor"_s, std::int64_t{0x00FF0000});
    field.loadLayout(saved);
    EXPECT_EQ(spy.keys.size(), 0);
    EXPECT_EQ(field.Keta(), 0);
    EXPECT_EQ(field.Shift(), 1);
    // Value is missing from the layout, so 230 gives way to the default integer 0.
    EXPECT_EQ(field.Value(), DigitValue(std::int32_t{0}));
    EXPECT_EQ(field.size(), QSize(100, 40)); // the saved layout carries the size
    // Nothing drawn: the face shows only the new BackColor.
    EXPECT_EQ(field.litText(), QString());
    // In a 100-wide field x 90 lies where right-aligned digits would stand and x 5 where the unlit
    // row would begin, so plain BackColor at both shows that neither was drawn.
    EXPECT_EQ(field.face().pixel(90, 10), rgbOf(0x00FF0000));
    EXPECT_EQ(field.face().pixel(5, 10), rgbOf(0x00FF0000));
}

TEST_F(M_DegitTest, PaintingShowsTheRetainedFace)
{
    M_Degit field(library);
    field.setValue(230);
    // Both sides are converted because QImage equality also compares the format, and a grabbed
    // pixmap need not come back in the face's.
    EXPECT_EQ(field.grab().toImage().convertToFormat(QImage::Format_RGB32),
              field.face().convertToFormat(QImage::Format_RGB32));
}

TEST_F(M_DegitTest, AccessibleNameIsTheLitTextAndDescriptionTheDesignedName)
{
    M_Degit field(library);
    field.setObjectName(u"Degit(12)"_s);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Description), u"Degit(12)"_s);
    EXPECT_EQ(a->text(QAccessible::Name), QString());

    field.setValue(230);
    EXPECT_EQ(a->text(QAccessible::Name), u"230"_s);
    // Shift and FillZero wait for setValue; then three digits and one blank fill the four
    // positions, and the trailing blank is kept in the name.
    field.setShift(1);
    field.setFillZero(4);
    field.setValue(7);
    EXPECT_EQ(a->text(QAccessible::Name), u"007 "_s);
    // Text made up of blanks alone gives an empty name.
    field.setValue(u" "_s);
    EXPECT_EQ(a->text(QAccessible::Name), QString());
    field.ResetDegit(true);
    EXPECT_EQ(a->text(QAccessible::Name), u"8888"_s);
    field.ResetDegit(false);
    EXPECT_EQ(a->text(QAccessible::Name), QString());
}

} // namespace
