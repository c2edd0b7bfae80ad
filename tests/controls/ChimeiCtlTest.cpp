/*
 * Exercises a name board that draws text as 16×16 dot cells on an off-screen strip and moves that
 * strip behind a window when the text is too long to stand. Tests set properties, call SetChimei
 * to draw, then read the strip's pixels back as DotPattern values and compare them with what
 * DotMatrixRasterizer gives for the same text and face. Scrolling is mostly driven by calling
 * scrollPass directly, so positions follow from pass counts and not from time; one test runs the
 * real timers. Order matters throughout, because most properties take effect on the drawing only
 * at the next SetChimei, while a few erase the strip at once.
 */
#include "controls/ChimeiCtl_A.h"
#include "controls/DotMatrixFonts.h"
#include "controls/DotMatrixRasterizer.h"
#include "core/text/Cp932.h"
#include "support/QtApplication.h"

#include <QAccessible>
#include <QEventLoop>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using controls::ChimeiCtl_A;
using controls::DotMatrixRasterizer;
using controls::DotPattern;
using core::dotmatrix::FontFace;

namespace {

// A grey has equal channels, so it reads the same whether red or blue is the low byte; kFore does
// not. The property value 48895 is 0x00BEFF with red in the low byte, which becomes FFBE00 here.
constexpr QRgb kBack = 0xFF808080; // design BackColor
constexpr QRgb kFore = 0xFFFFBE00; // design ForeColor as RGB

// GoogleTest builds a new fixture for each test, so the rasterizer's cache and the helpers carry
// nothing from one test to the next.
class ChimeiCtlTest : public ::testing::Test {
protected:
    // The dots of the cell whose top-left is at (2, top), read off the strip: bit i of row j.
    static DotPattern cellAt(const ChimeiCtl_A &board, int top, QRgb lit = kFore)
    {
        // Dots are two strip pixels apart and start at column 2, so bit 3 of row 5 in the cell at
        // top 80 comes from pixel (8, 90). Only an exact match with the lit colour sets a bit,
        // which lets a caller ask for one colour and see zero dots for another.
        DotPattern dots{};
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                if (board.strip().pixel(2 + 2 * i, top + 2 * j) == lit)
                    dots[size_t(j)] |= quint16(1u << i);
        return dots;
    }

    // Mirrors the pattern about its main diagonal: a dot at column 3, row 5 ends at column 5, row
    // 3. This is the turn the board is expected to give characters such as arrows and brackets in
    // vertical text.
    static DotPattern transposed(const DotPattern &p)
    {
        DotPattern t{};
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                if (controls::dotAt(p, i, j))
                    t[size_t(i)] |= quint16(1u << j);
        return t;
    }

    static int count(const DotPattern &p)
    {
        int n = 0;
        for (quint16 row : p)
            n += qPopulationCount(row);
        return n;
    }

    // Rows of the strip that carry any lit pixel.
    static QList<int> litRows(const ChimeiCtl_A &board)
    {
        // The scan runs from top to bottom and leaves a row at its first lit pixel, so rows come
        // out ascending and without duplicates. Callers rely on that when they take front() and
        // back() as the extent of the drawing. Lit means different from kBack, so the result has
        // meaning only while the board keeps its design background.
        QList<int> rows;
        for (int y = 0; y < board.strip().height(); ++y)
            for (int x = 0; x < board.strip().width(); ++x)
                if (board.strip().pixel(x, y) != kBack) {
                    rows << y;
                    break;
                }
        return rows;
    }

    // The keys the board reported as changed, in order.
    static std::shared_ptr<QStringList> recordChanges(ChimeiCtl_A &board)
    {
        // The lambda holds its own reference to the list, so the list outlives this function and
        // stays valid for as long as the connection exists, even if the caller drops its copy.
        auto keys = std::make_shared<QStringList>();
        QObject::connect(&board, &ChimeiCtl_A::propertyChanged, [keys](const QString &key) { *keys << key; });
        return keys;
    }

    QApplication &app = support::qtApplication(); // before anything that uses fonts
    // Members are constructed in declaration order, so this must stay below app to have the
    // application in place first.
    DotMatrixRasterizer raster;
};

TEST_F(ChimeiCtlTest, StartsWithTheDesignValuesAsPlaced)
{
    ChimeiCtl_A board;
    EXPECT_EQ(board.objectName(), u"ChimeiCtl"_s);
    EXPECT_EQ(board.size(), QSize(37, 196));
    EXPECT_EQ(board.windowInside(), QRect(2, 2, 33, 192));
    EXPECT_EQ(board.BackColor(), 8421504u);
    EXPECT_EQ(board.ForeColor(), 48895u);
    EXPECT_EQ(board.Speed(), 5);
    EXPECT_EQ(board.ScrollStartWait(), 1500);
    EXPECT_EQ(board.Mode(), 0);
    EXPECT_EQ(board.Appearance(), 1);
    EXPECT_EQ(board.FontMode(), 0);
    EXPECT_FALSE(board.FontBold());
    // Design values are not written out. The loading test further down shows the other side: after
    // two values are changed, exactly those two are saved.
    EXPECT_TRUE(board.saveLayout().isEmpty());
    EXPECT_EQ(board.strip().size(), QSize(37, 192));
    EXPECT_TRUE(litRows(board).isEmpty());
}

TEST_F(ChimeiCtlTest, EveryAssignmentNotifiesItsKey)
{
    // Speed 5 and Appearance 1 equal the starting values, so these rows also require a
    // notification when nothing changes. Each row runs on a new board and must report its own key
    // and no other.
    const std::pair<QString, std::function<void(ChimeiCtl_A &)>> table[] = {
        {u"BackColor"_s, [](ChimeiCtl_A &b) { b.setBackColor(0); }},
        {u"ForeColor"_s, [](ChimeiCtl_A &b) { b.setForeColor(0); }},
        {u"Speed"_s, [](ChimeiCtl_A &b) { b.setSpeed(5); }},
        {u"ScrollStartWait"_s, [](ChimeiCtl_A &b) { b.setScrollStartWait(0); }},
        {u"Mode"_s, [](ChimeiCtl_A &b) { b.setMode(2); }},
        {u"Appearance"_s, [](ChimeiCtl_A &b) { b.setAppearance(1); }},
        {u"FontMode"_s, [](ChimeiCtl_A &b) { b.setFontMode(3); }},
        {u"FontBold"_s, [](ChimeiCtl_A &b) { b.setFontBold(true); }},
    };
    for (const auto &[key, assign] : table) {
        ChimeiCtl_A board;
        const auto changes = recordChanges(board);
        assign(board);
        EXPECT_EQ(*changes, QStringList{key});
    }
}

TEST_F(ChimeiCtlTest, AppearanceResizesAndErasesButLoadingOnlySetsTheBorder)
{
    ChimeiCtl_A board;
    board.SetChimei(u"駅"_s);
    // Assigning the property resizes the board and wipes the drawn name. The window inside loses
    // one pixel on each side for the flat border: 35 − 2 = 33 and 185 − 2 = 183.
    board.setAppearance(0);
    EXPECT_EQ(board.size(), QSize(35, 185));
    EXPECT_EQ(board.windowInside(), QRect(1, 1, 33, 183));
    EXPECT_TRUE(litRows(board).isEmpty());
    // A value other than 0 or 1 gives the wide border again, but the height becomes 195, not the
    // 196 the board was constructed with. That one pixel lets the size tell an assignment from a
    // load.
    board.setAppearance(7);
    EXPECT_EQ(board.size(), QSize(37, 195));

    ChimeiCtl_A loaded;
    loaded.SetChimei(u"駅"_s);
    core::DegitLayout layout;
    // The key is in lower case on purpose: loading must find it regardless of case, and saving
    // must write the designed spelling. It is also set before BackColor, while the saved layout
    // has BackColor first.
    layout.set(u"appearance"_s, std::int64_t{0});
    layout.set(u"BackColor"_s, std::int64_t{0x000000FF});
    const auto changes = recordChanges(loaded);
    loaded.loadLayout(layout);
    EXPECT_TRUE(changes->isEmpty());
    EXPECT_EQ(loaded.Appearance(), 0);
    EXPECT_EQ(loaded.size(), QSize(37, 196));
    EXPECT_EQ(loaded.strip().pixel(0, 0), 0xFFFF0000); // strip erased in the new colour
    core::DegitLayout saved;                           // designed spelling, designed order
    saved.set(u"BackColor"_s, std::int64_t{0x000000FF});
    saved.set(u"Appearance"_s, std::int64_t{0});
    EXPECT_EQ(loaded.saveLayout(), saved);
}

TEST_F(ChimeiCtlTest, StandingNameDrawsItsCellsAtTheTableTops)
{
    ChimeiCtl_A board;
    board.SetChimei(u"系統設定"_s);
    EXPECT_FALSE(board.isScrolling());
    // Four cells of 32 pixels leave 64 of the 192 free, so each cell gets 16 pixels of spacing
    // with half of it above: the first top is 8 and the next follow 48 apart.
    const int tops[] = {8, 56, 104, 152};
    for (int i = 0; i < 4; ++i) {
        const DotPattern expected = raster.pattern(u"系統設定"_s.mid(i, 1), FontFace::Gothic, false, 0, 0);
        // Guards the comparison below: two blank patterns would be equal, so the expected glyph
        // must have a fair number of dots.
        EXPECT_GT(count(expected), 20);
        EXPECT_EQ(cellAt(board, tops[i]), expected) << "cell " << i;
    }
    // Nothing lies between the dots: odd rows and columns, and column 0, stay dark.
    for (int y = 0; y < board.strip().height(); ++y)
        for (int x = 0; x < board.strip().width(); ++x)
            if (x % 2 || y % 2 || x == 0) {
                ASSERT_EQ(board.strip().pixel(x, y), kBack) << x << "," << y;
            }
    EXPECT_GE(litRows(board).front(), 8);
    EXPECT_LT(litRows(board).back(), 152 + 32);

    // The pair stands 64 pixels apart, at 48 and 112. Under Mode 0 two cells stand at 32 and 128,
    // which a later test checks.
    board.setMode(2); // a close pair
    board.SetChimei(u"本町"_s);
    EXPECT_EQ(cellAt(board, 48), raster.pattern(u"本"_s, FontFace::Gothic, false, 0, 0));
    EXPECT_EQ(cellAt(board, 112), raster.pattern(u"町"_s, FontFace::Gothic, false, 0, 0));
}

TEST_F(ChimeiCtlTest, VerticalFormsTurnReplaceAndMove)
{
    ChimeiCtl_A board;
    // Draws one full-width character and reads its cell. A single cell is centred in the strip, at
    // (192 − 32) / 2 = 80. The board is shared between calls, so a FontMode set in between applies
    // to the next piece.
    auto single = [&](const QString &piece) {
        board.SetChimei(piece);
        return cellAt(board, 80);
    };
    const DotPattern arrow = raster.pattern(u"→"_s, FontFace::Gothic, false, 0, 0);
    EXPECT_EQ(single(u"→"_s), transposed(arrow));
    // Without this the check above could pass for a glyph that is symmetric about the diagonal,
    // where turning changes nothing.
    EXPECT_NE(transposed(arrow), arrow);
    EXPECT_EQ(single(u"（"_s), transposed(raster.pattern(u"（"_s, FontFace::Gothic, false, 0, 0)));
    EXPECT_EQ(single(u"ー"_s), single(u"丨"_s));

    // "。" and "、" sit in the upper right quarter of the cell.
    for (const QString &mark : {u"。"_s, u"、"_s}) {
        const DotPattern dots = single(mark);
        EXPECT_GT(count(dots), 3) << mark.toStdString();
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                if (controls::dotAt(dots, i, j)) {
                    EXPECT_TRUE(i >= 8 && j < 8) << mark.toStdString() << " dot " << i << "," << j;
                }
    }

    // "申" and "山" stand one dot to the right under FontMode 0 only.
    for (const QString &c : {u"申"_s, u"山"_s}) {
        const DotPattern plain = raster.pattern(c, FontFace::Gothic, false, 0, 0);
        DotPattern shifted{};
        // Bit i is column i, so a left shift of the row moves its dots one column to the right.
        // The cast back to 16 bits drops whatever would leave the cell past column 15.
        for (int j = 0; j < 16; ++j)
            shifted[size_t(j)] = quint16(plain[size_t(j)] << 1);
        EXPECT_EQ(single(c), shifted) << c.toStdString();
        board.setFontMode(3); // kanji in Mincho
        EXPECT_EQ(single(c), raster.pattern(c, FontFace::Mincho, false, 0, 0)) << c.toStdString();
        // Puts the mode back so that the second character starts under FontMode 0 as well.
        board.setFontMode(0);
    }
}

TEST_F(ChimeiCtlTest, FontModeAndBoldChooseTheGlyphs)
{
    struct Case {
        std::int16_t fontMode;
        QString piece;
        FontFace face;
    };
    // The mode picks a face by kind of character: under 2 the kanji is Gothic and the hiragana
    // Mincho, under 3 the hiragana is Gothic. Mode 4 separates full-width "Ａ" from half-width
    // "AB", whose two single bytes fill one cell together. The −1 row covers a value out of range,
    // which still draws in Gothic.
    const Case table[] = {
        {0, u"駅"_s, FontFace::Gothic}, {1, u"駅"_s, FontFace::Mincho}, {2, u"駅"_s, FontFace::Gothic},
        {2, u"あ"_s, FontFace::Mincho}, {2, u"AB"_s, FontFace::Gothic}, {3, u"あ"_s, FontFace::Gothic},
        {4, u"Ａ"_s, FontFace::Gothic}, {4, u"AB"_s, FontFace::Mincho}, {-1, u"あ"_s, FontFace::Gothic},
    };
    for (const Case &c : table) {
        ChimeiCtl_A board;
        board.setFontMode(c.fontMode);
        board.SetChimei(c.piece);
        EXPECT_EQ(cellAt(board, 80), raster.pattern(c.piece, c.face, false, 0, 0))
            << c.piece.toStdString() << " mode " << c.fontMode;
    }
    // The table proves a choice of face only if the two faces really differ for this character.
    EXPECT_NE(raster.pattern(u"駅"_s, FontFace::Gothic, false, 0, 0),
              raster.pattern(u"駅"_s, FontFace::Mincho, false, 0, 0));

    ChimeiCtl_A bold;
    bold.setFontBold(true);
    bold.SetChimei(u"駅"_s);
    const DotPattern regular = raster.pattern(u"駅"_s, FontFace::Gothic, false, 0, 0);
    const DotPattern heavy = cellAt(bold, 80);
    EXPECT_GT(count(heavy), count(regular));
    // Bold may add dots but must keep every regular one: masking the heavy row with the regular
    // row has to give the regular row back.
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(heavy[size_t(j)] & regular[size_t(j)], regular[size_t(j)]) << "row " << j;
}

TEST_F(ChimeiCtlTest, GothicIsTheDotFaceWithOneDotStrokes)
{
    // The substitutions must be installed before the family names are resolved. QFontInfo reports
    // the font that was actually matched, while QFont would only repeat the name asked for.
    controls::installFontSubstitutions();
    QFont gothic(controls::kDotMatrixGothic);
    EXPECT_EQ(QFontInfo(gothic).family(), u"IPAGothic"_s); // the windows' Gothic; the board's is the dot face
    QFont mincho(controls::kDotMatrixMincho);
    EXPECT_EQ(QFontInfo(mincho).family(), u"IPAMincho"_s);

    // A one-dot stroke stays one dot wide: the glyph grid lines up with the scratch pixels.
    const DotPattern bar = raster.pattern(u"丨"_s, FontFace::Gothic, false, 0, 0);
    // OR-ing all rows gathers each column that is used anywhere in the glyph, so a single set bit
    // means the stroke is one dot wide and does not lean. The count below then makes sure that it
    // is also a long stroke.
    quint16 columns = 0;
    for (quint16 row : bar)
        columns |= row;
    EXPECT_EQ(qPopulationCount(columns), 1);
    EXPECT_GE(count(bar), 12);
    const DotPattern dash = raster.pattern(u"一"_s, FontFace::Gothic, false, 0, 0);
    int rows = 0;
    for (quint16 row : dash)
        rows += row != 0;
    EXPECT_EQ(rows, 1);
}

TEST_F(ChimeiCtlTest, ColoursEraseAtOnceOrWaitForTheNextName)
{
    ChimeiCtl_A board;
    board.SetChimei(u"駅"_s);
    const DotPattern amber = cellAt(board, 80);
    // The new colour leaves the drawn dots alone; the cell still reads as the old colour until
    // SetChimei draws again. Then the same dots must appear in red, and none may remain in amber.
    board.setForeColor(0x000000FF); // red
    EXPECT_EQ(cellAt(board, 80), amber);
    board.SetChimei(u"駅"_s);
    EXPECT_EQ(cellAt(board, 80, 0xFFFF0000), amber);
    EXPECT_EQ(count(cellAt(board, 80)), 0);

    // In contrast to the foreground, the background takes effect without a new name and removes
    // the dots with it, so the whole strip has one colour.
    board.setBackColor(0x00000000);
    for (int y = 0; y < board.strip().height(); ++y)
        for (int x = 0; x < board.strip().width(); ++x)
            ASSERT_EQ(board.strip().pixel(x, y), 0xFF000000);
}

TEST_F(ChimeiCtlTest, PiecesOfSingleBytesShareCellsAndOverlap)
{
    ChimeiCtl_A board;
    board.SetChimei(u"駅A"_s); // three bytes: one cell, "A" drawn over "駅" at 80
    // Builds the expected overlap by OR-ing the two patterns, since the later piece adds its dots
    // without clearing those below it. The cell count is bytes divided by two, rounded down: 3 / 2
    // = 1 gives the centred cell, and 1 / 2 = 0 puts the lone "A" at top 0.
    DotPattern both = raster.pattern(u"駅"_s, FontFace::Gothic, false, 0, 0);
    const DotPattern a = raster.pattern(u"A"_s, FontFace::Gothic, false, 0, 0);
    for (int j = 0; j < 16; ++j)
        both[size_t(j)] |= a[size_t(j)];
    EXPECT_EQ(cellAt(board, 80), both);

    board.SetChimei(u"A"_s); // one byte: the cell at the top
    EXPECT_EQ(cellAt(board, 0), a);
}

TEST_F(ChimeiCtlTest, SevenCellsAtSpeed200RestartAfter420Passes)
{
    ChimeiCtl_A board;
    // Speed 200 moves the strip exactly one pixel per pass, so pass numbers and pixel offsets can
    // be compared directly.
    board.setSpeed(200);
    board.SetChimei(u"市民病院前北口"_s);
    EXPECT_EQ(board.strip().height(), 224);
    EXPECT_TRUE(board.isPausing());
    EXPECT_EQ(litRows(board).back() / 32, 6); // the seventh cell is drawn below the window

    // Runs 419 passes, one short of the restart. The strip travels its own height plus the
    // board's, 224 + 196 = 420, and the pass that would reach −420 puts it back to 0 and starts a
    // new pause.
    for (int pass = 1; pass < 420; ++pass)
        ASSERT_TRUE(board.scrollPass());
    EXPECT_EQ(board.stripTop(), -419);
    EXPECT_FALSE(board.isPausing());
    board.scrollPass();
    EXPECT_EQ(board.stripTop(), 0);
    EXPECT_TRUE(board.isPausing());
    // A direct pass moves the strip although the board reports a pause, so the waiting is not done
    // inside scrollPass.
    board.scrollPass();
    EXPECT_EQ(board.stripTop(), -1);

    // The restart follows the window's height: 224 + 185 after a flat border.
    board.SetChimei(u"市民病院前北口"_s);
    // Comes after SetChimei, so the scroll is already running when the height changes from 196 to
    // 185. The restart point is taken from the current height, not from the height when the name
    // was set.
    board.setAppearance(0);
    for (int pass = 1; pass < 409; ++pass)
        board.scrollPass();
    EXPECT_EQ(board.stripTop(), -408);
    board.scrollPass();
    EXPECT_EQ(board.stripTop(), 0);
}

TEST_F(ChimeiCtlTest, ScrollStepIsSpeedOver200AndZeroBecomesOne)
{
    ChimeiCtl_A board;
    board.SetChimei(u"国際センター駅前"_s);
    // Each pass adds 5 / 200 = 0.025 pixel, so fractions must be carried from pass to pass;
    // rounding each step alone would leave the strip at 0.
    for (int pass = 0; pass < 400; ++pass)
        board.scrollPass();
    EXPECT_EQ(board.stripTop(), -10); // 400 × 5 / 200

    board.setSpeed(0);
    // Recording starts after the assignment of 0, so the one key seen is from SetChimei replacing
    // that 0 by 1.
    const auto changes = recordChanges(board);
    board.SetChimei(u"国際センター駅前"_s);
    EXPECT_EQ(board.Speed(), 1);
    EXPECT_EQ(*changes, QStringList{u"Speed"_s});
    // Set after the name, so the correction in SetChimei is not involved and the running scroll
    // takes up the new step at its next pass: −200 / 200 moves the strip down from 0 to 1.
    board.setSpeed(-200); // unchecked: moves the other way
    board.scrollPass();
    EXPECT_EQ(board.stripTop(), 1);
}

TEST_F(ChimeiCtlTest, ANewNameReplacesTheScrollButTheEmptyTextDoesNot)
{
    ChimeiCtl_A board;
    board.setSpeed(200);
    board.SetChimei(u"市民病院前北口"_s);
    for (int pass = 0; pass < 50; ++pass)
        board.scrollPass();

    // Empty text clears the dots but leaves the scroll state: the strip keeps its seven-cell
    // height, and the next pass goes on from −50 to −51.
    board.SetChimei(QString());
    EXPECT_TRUE(board.isScrolling());
    EXPECT_TRUE(litRows(board).isEmpty());
    EXPECT_EQ(board.strip().height(), 224);
    board.scrollPass();
    EXPECT_EQ(board.stripTop(), -51);

    board.SetChimei(u"国際センター駅前北口"_s); // a longer scroll starts over
    EXPECT_EQ(board.stripTop(), 0);
    EXPECT_EQ(board.strip().height(), 320);
    EXPECT_TRUE(board.isPausing());

    // Two cells fit the window, so this ends the scroll: the position and strip height return to
    // their standing values, and scrollPass reports false because it has nothing to move.
    board.SetChimei(u"本町"_s);
    EXPECT_FALSE(board.isScrolling());
    EXPECT_FALSE(board.scrollPass());
    EXPECT_EQ(board.stripTop(), 0);
    EXPECT_EQ(board.strip().height(), 192);
    EXPECT_EQ(litRows(board).front() / 32, 1); // cells at 32 and 128
}

TEST_F(ChimeiCtlTest, TimersPauseThenMoveTheShownBoard)
{
    ChimeiCtl_A board;
    // At 2000 / 200 = 10 pixels a pass the strip is beyond −20 on the third pass, which keeps the
    // real-time wait short.
    board.setSpeed(2000);
    board.setScrollStartWait(0);
    board.show();
    board.SetChimei(u"市民病院前北口"_s);
    QEventLoop loop;
    QTimer poll, deadline;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (board.stripTop() < -20)
            loop.quit();
    });
    // Bounds the wait: if the strip does not move, the loop still ends after five seconds and the
    // expectation below fails instead of the suite hanging.
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    deadline.start(5000);
    loop.exec();
    EXPECT_LT(board.stripTop(), -20);

    board.hide(); // a hidden board rests
    const int top = board.stripTop();
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(board.stripTop(), top);
    EXPECT_TRUE(board.isScrolling());
}

// Read in device pixels, at whatever scale the suite runs (1, 1.25, 1.5, 1.75, 2): each dot of the
// strip is a square of round(scale) device pixels at the device pixel nearest to its place in the
// strip, whose corner stands on a device pixel, so all dots are alike however the scale falls.
TEST_F(ChimeiCtlTest, PaintShowsTheStripThroughTheWindow)
{
    ChimeiCtl_A board;
    board.setSpeed(200);
    board.SetChimei(u"市民病院前北口"_s);
    for (int pass = 0; pass < 10; ++pass)
        board.scrollPass();
    // Format_RGB32 reads back with full alpha, so pixels compare directly with kBack and the
    // strip's colours.
    const QImage shown = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = shown.devicePixelRatio();
    ASSERT_EQ(shown.size(), (QSizeF(37, 196) * dpr).toSize());
    // The dot size is rounded once and used for all dots, and is at least one pixel. At scale 1.5
    // a dot is 2 device pixels wide, at 1.25 it is 1.
    const int side = std::max(1, qRound(dpr));
    const auto device = [dpr](int logical) { return int(std::round(logical * dpr)); };
    const QRect inside = board.windowInside();
    // QRect's right() and bottom() are the last pixels inside, so the far edge is scaled from one
    // past them and then stepped back. At scale 1.5 the right edge 34 becomes round(35 × 1.5) − 1
    // = 52.
    const QRect deviceInside(QPoint(device(inside.left()), device(inside.top())),
                             QPoint(device(inside.right() + 1) - 1, device(inside.bottom() + 1) - 1));
    QImage want(shown.size(), QImage::Format_RGB32);
    want.fill(kBack);
    int dots = 0;
    for (int y = 0; y < board.strip().height(); ++y)
        for (int x = 0; x < board.strip().width(); ++x)
            if (const QRgb c = board.strip().pixel(x, y); c != kBack) {
                // The strip's corner (10 pixels up) on a device pixel, the dot from there.
                const QPoint at(device(inside.left()) + device(x), device(inside.top() - 10) + device(y));
                // The dot is clipped pixel by pixel, because one at the window's edge may be
                // partly visible and the rest must not count as expected.
                for (int dy = 0; dy < side; ++dy)
                    for (int dx = 0; dx < side; ++dx)
                        if (deviceInside.contains(at + QPoint(dx, dy)))
                            want.setPixel(at + QPoint(dx, dy), c);
                ++dots;
            }
    // Makes sure that there was something to compare; an empty strip would match an empty window.
    ASSERT_GT(dots, 100);
    for (int y = deviceInside.top(); y <= deviceInside.bottom(); ++y)
        for (int x = deviceInside.left(); x <= deviceInside.right(); ++x)
            ASSERT_EQ(shown.pixel(x, y), want.pixel(x, y)) << "device " << x << "," << y << " at " << dpr;
    EXPECT_NE(shown.pixel(0, 0), kBack); // the border
}

TEST_F(ChimeiCtlTest, AccessibilityReadsTheDesignedNameAndTheShownName)
{
    ChimeiCtl_A board;
    // Queried once, before any name is set. The later reads go through the same interface, so it
    // has to follow the board's current text, the empty one included.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&board);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Description), u"ChimeiCtl"_s);
    board.SetChimei(u"系統設定"_s);
    EXPECT_EQ(iface->text(QAccessible::Name), u"系統設定"_s);
    board.SetChimei(QString());
    EXPECT_EQ(iface->text(QAccessible::Name), QString());
}

TEST_F(ChimeiCtlTest, RasterisesEachGlyphOnce)
{
    DotMatrixRasterizer r;
    r.pattern(u"駅"_s, FontFace::Gothic, false, 0, 0);
    r.pattern(u"駅"_s, FontFace::Gothic, false, 0, 0);
    // The second identical request must add no entry. Weight and face each belong to the cache
    // key, so the bold and the Mincho request add one each and bring the count to 3.
    EXPECT_EQ(r.cachedCount(), 1);
    r.pattern(u"駅"_s, FontFace::Gothic, true, 0, 0);
    r.pattern(u"駅"_s, FontFace::Mincho, false, 0, 0);
    EXPECT_EQ(r.cachedCount(), 3);
}

} // namespace

// A name of 16 000 characters (more than the board draws at once): wherever the scroll stands, the
// window shows exactly what the board shows for the 64 cells around that place drawn whole, and the
// scroll still restarts after the whole name and a window height.
TEST_F(ChimeiCtlTest, AVeryLongNameShowsWhatItsCellsShowWhereverItStands)
{
    QString name;
    const QString cells = u"市民病院前北口（東）ー停留所〜バス①ＡＢ"_s;
    // Each step adds one full-width character and two half-width ones. With two bytes for the
    // first, that is four bytes or two cells, so characters keep to cell boundaries and the
    // encoded name can later be cut at an even byte without splitting one.
    for (int i = 0; name.size() < 16000; ++i)
        name += cells[i % cells.size()] + QString::number(i % 10) + u'x';
    name.truncate(16000);
    ChimeiCtl_A board;
    board.setSpeed(2000); // 10 px a pass
    board.SetChimei(name);
    // Two bytes make a cell of 32 pixels. The strip holds only a band of kBandCells of them, while
    // stripHeight still reports the whole name.
    const int wholeHeight = int(core::text::byteLength(name) / 2) * 32;
    EXPECT_EQ(board.stripHeight(), wholeHeight);
    EXPECT_EQ(board.strip().height(), ChimeiCtl_A::kBandCells * 32);

    ChimeiCtl_A reference;
    const QByteArray bytes = core::text::encodeCp932(name);
    const auto expectBandAsDrawnWhole = [&] {
        const int firstCell = board.bandTop() / 32;
        // Cuts out the bytes of the cells the band covers, two per cell from its first cell on,
        // and lets a second board draw them as a short name of their own from the top.
        reference.SetChimei(core::text::decodeCp932(bytes.mid(2 * firstCell, 2 * ChimeiCtl_A::kBandCells)));
        EXPECT_FALSE(litRows(board).isEmpty());
        // The band also holds what the cell above it puts into it; compare below that cell's reach.
        EXPECT_EQ(board.strip().copy(0, 32, 37, board.strip().height() - 32),
                  reference.strip().copy(0, 32, 37, reference.strip().height() - 32))
            << "band at " << board.bandTop();
    };
    expectBandAsDrawnWhole();
    int bands = 1;
    int passes = 0;
    // Stops 400 pixels before the end of the name, more than a window height, so the window is
    // still full of text at the last check.
    for (int lastBand = 0; board.stripTop() > -(wholeHeight - 400); ++passes) {
        ASSERT_TRUE(board.scrollPass());
        // The strip's negative top is the first row of the name now in the window. That stretch
        // must lie within the band after every pass, or the window would show rows that are not
        // drawn.
        const QRect shown(0, -board.stripTop(), 37, board.windowInside().height());
        ASSERT_GE(shown.top(), board.bandTop());
        ASSERT_LE(shown.bottom(), board.bandTop() + board.strip().height());
        if (board.bandTop() != lastBand) {
            lastBand = board.bandTop();
            // Compares the pixels only at every fiftieth band, since drawing the reference for
            // each would be slow; the range checks above still run on each pass.
            if (++bands % 50 == 0)
                expectBandAsDrawnWhole();
        }
    }
    EXPECT_GT(bands, 100);
    // The restart comes after the whole name and a window height, as for any scrolling name.
    while (board.stripTop() != 0) {
        ASSERT_TRUE(board.scrollPass());
        ++passes;
    }
    // At 10 pixels a pass the count shows that the restart follows the whole name and not the
    // band. The band must also be back at the start by then.
    EXPECT_EQ(passes, (wholeHeight + board.height()) / 10);
    EXPECT_EQ(board.bandTop(), 0);
}
