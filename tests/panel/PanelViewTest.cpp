#include "PanelFixture.h"

#include "panel/PanelFace.h"
#include "panel/PanelView.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace panel_test;
using namespace Qt::StringLiterals;

namespace {

void saveShot(const QImage &shot, const QString &name)
{
    if (const QByteArray dir = qgetenv("K27_RENDER_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + u'/' + name);
}

// Where the panel's controls cover the face in the shot, with a device pixel of slack for rounding.
QRegion coveredByControls(const QWidget &form, qreal dpr)
{
    QRegion covered;
    for (const QWidget *child : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            covered += onDevice(child->geometry(), dpr).adjusted(-1, -1, 1, 1);
    return covered;
}

// Every device pixel of the face outside the controls, compared with the face drawn for that ratio.
int facePixelsDiffering(const QImage &shot, const QImage &face, QPoint at, const QRegion &covered)
{
    int differing = 0;
    for (int y = 0; y < face.height(); ++y) {
        const auto *drawn = reinterpret_cast<const QRgb *>(shot.constScanLine(at.y() + y)) + at.x();
        const auto *wanted = reinterpret_cast<const QRgb *>(face.constScanLine(y));
        for (int x = 0; x < face.width(); ++x)
            differing += drawn[x] != wanted[x] && !covered.contains(QPoint(at.x() + x, at.y() + y));
    }
    return differing;
}

// How many pixels of a field's face are lit.
int litPixels(const controls::M_Degit &field)
{
    const core::Colour c = field.DegitForeColor();
    const QRgb lit = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QImage face = field.face().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            count += face.pixel(x, y) == lit;
    return count;
}

} // namespace

// Zoomed, the panel is drawn for the pixels it covers: the face rendered again for them, each
// field's face rendered for them and shown pixel for pixel, the ticket numbers in a larger type.
TEST_F(PanelTest, ZoomDrawsEveryPartForTheDevicePixels)
{
    form->startUp({});
    for (int n = 1; n <= 40; ++n)
        form->setSlotValue(n, std::int32_t{100 + 10 * n});
    const QRect label1 = form->lblSeiriNum(1)->fontMetrics().boundingRect(u"1"_s);
    const int lit1 = litPixels(*form->Degit(1));

    for (const int zoom : {2, 5}) {
        form->setZoom(zoom);
        ASSERT_EQ(form->size(), panel::Form1::kWindowSize * zoom);
        EXPECT_EQ(form->mask().boundingRect(), form->rect());
        const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        saveShot(shot, u"panel-zoom%1.png"_s.arg(zoom));
        const qreal dpr = shot.devicePixelRatio();

        const QImage face = panel::builtInPanelFace(dpr * zoom).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(facePixelsDiffering(shot, face, QPoint(0, 0), coveredByControls(*form, dpr)), 0)
            << "zoom " << zoom;

        for (int n : {1, 27, 40}) {
            const controls::M_Degit *field = form->Degit(n);
            const QImage fieldFace = field->face().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(field->face().devicePixelRatio(), dpr * zoom);
            EXPECT_EQ(field->size(), QSize(52, 20) * zoom);
            if (n == 1) {
                // The whole fare drawn again, larger: its wholly lit area grows with the square of the
                // zoom at least (its smoothed edges grow less), and not much more.
                EXPECT_GE(litPixels(*field), lit1 * zoom * zoom);
                EXPECT_LE(litPixels(*field), 2 * lit1 * zoom * zoom);
            }
            const QPoint at(int(std::round(field->x() * dpr)), int(std::round(field->y() * dpr)));
            const QRect compared(at, fieldFace.size() - QSize(1, 1));
            ASSERT_EQ(shot.copy(compared), fieldFace.copy(QRect(QPoint(0, 0), compared.size())))
                << "Degit(" << n << ") at zoom " << zoom;
        }

        const QLabel *label = form->lblSeiriNum(1);
        EXPECT_EQ(label->pos(), QPoint(59, 30) * zoom);
        const QRect glyph = label->fontMetrics().boundingRect(u"1"_s);
        EXPECT_NEAR(glyph.height(), label1.height() * zoom, zoom + 1) << "zoom " << zoom;
    }

    // Back to 1×: as designed.
    form->setZoom(1);
    EXPECT_EQ(form->size(), panel::Form1::kWindowSize);
    EXPECT_EQ(form->Degit(1)->face().devicePixelRatio(), form->devicePixelRatioF());
    EXPECT_EQ(form->lblSeiriNum(1)->font().pointSizeF(), 12.75);
}

// The keys zoom the window within 1× … 6×, F11 shows the panel on the whole screen, scaled to fit
// with its shape kept and centred, and Esc brings the window back as it was.
TEST_F(PanelTest, KeysZoomAndShowTheWholeScreen)
{
    form->startUp({});
    form->move(40, 30);
    for (const auto &[key, zoom] : std::vector<std::pair<Qt::Key, int>>{
             {Qt::Key_Minus, 1}, {Qt::Key_Plus, 2}, {Qt::Key_Plus, 3}, {Qt::Key_Minus, 2}}) {
        QTest::keyClick(form.get(), key);
        EXPECT_EQ(form->zoom(), zoom);
        EXPECT_EQ(form->size(), panel::Form1::kWindowSize * zoom);
    }
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(form.get(), Qt::Key_Plus);
    EXPECT_EQ(form->zoom(), panel::kMaxZoom);
    form->setZoom(2);
    const core::FormInfo place = form->GetFormInfo();

    QTest::keyClick(form.get(), Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreenView());
    const QRect screen = form->screen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == screen; }));
    const qreal scale = std::min(screen.width() / 526.0, screen.height() / 245.0);
    EXPECT_DOUBLE_EQ(form->viewScale(), std::max(1.0, scale));
    const QPoint origin = form->viewOrigin();
    EXPECT_LE(std::abs(origin.x() * 2 + int(std::ceil(526 * form->viewScale())) - screen.width()), 1);
    EXPECT_LE(std::abs(origin.y() * 2 + int(std::ceil(245 * form->viewScale())) - screen.height()), 1);
    EXPECT_TRUE(form->mask().isEmpty());
    EXPECT_EQ(form->GetFormInfo(), place) << "the settings file keeps the window's place";
    const QImage shot = form->grab().toImage();
    saveShot(shot, u"panel-full-screen.png"_s);
    EXPECT_EQ(logicalPixel(shot, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(logicalPixel(shot, screen.width() - 1, screen.height() - 1), qRgb(0, 0, 0));

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreenView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == panel::Form1::kWindowSize * 2; }));
    EXPECT_EQ(form->mask().boundingRect(), form->rect());
    EXPECT_EQ(form->Degit(1)->size(), QSize(104, 40));
}

// The view is kept in its own file and comes back at the next start; a full screen on a screen that
// is gone comes back as the window, and what cannot be read as the designed view.
TEST(PanelViewFile, KeepsTheViewBetweenRuns)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"K27.panel.ini"_s);
    {
        core::Options options;
        FakeLibrary library;
        support::RecordingMessenger messenger;
        TestForm form(options, library, messenger);
        form.setViewFile(path);
        form.startUp({});
        EXPECT_FALSE(QFile::exists(path)) << "starting is no change to keep";
        form.setZoom(4);
        EXPECT_EQ(panel::readPanelView(path), (panel::PanelView{4, false, {}}));
    }
    {
        core::Options options;
        FakeLibrary library;
        support::RecordingMessenger messenger;
        TestForm form(options, library, messenger);
        form.setViewFile(path);
        form.startUp({});
        EXPECT_EQ(form.size(), panel::Form1::kWindowSize * 4);
    }

    const struct {
        QByteArray text;
        panel::PanelView read;
    } cases[] = {
        {"[Panel]\nZoom=3\nFullScreen=true\nScreen=gone-1\n", {3, true, u"gone-1"_s}},
        {"[Panel]\nZoom=9\nFullScreen=true\n", {1, false, {}}},
        {"[Panel]\nZoom=zwei\n", {1, false, {}}},
        {"\xff\xfe garbage", {1, false, {}}},
    };
    for (const auto &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(panel::readPanelView(path), c.read) << c.text.constData();
    }
    EXPECT_EQ(panel::readPanelView(dir.filePath(u"none.ini"_s)), panel::PanelView{});

    // The saved screen is gone: the window, zoomed as saved.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Panel]\nZoom=3\nFullScreen=true\nScreen=gone-1\n");
    file.close();
    core::Options options;
    FakeLibrary library;
    support::RecordingMessenger messenger;
    TestForm form(options, library, messenger);
    form.setViewFile(path);
    form.startUp({});
    EXPECT_FALSE(form.isFullScreenView());
    EXPECT_EQ(form.size(), panel::Form1::kWindowSize * 3);
}

// On a 4K screen of an X server under a window manager (test_panel_full_screen_on_x11): what the
// screen shows is read back from the server. The panel fills it as far as its shape allows, sharp,
// on black; the choice comes back at the next start, and Esc gives back the window where it stood.
TEST(PanelOnScreen, FullScreenAt4KIsSharpAndComesBack)
{
    ensureApplication();
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X server";
    QScreen *screen = QGuiApplication::primaryScreen();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"K27.panel.ini"_s);
    core::Options options;
    FakeLibrary library;
    support::RecordingMessenger messenger;
    FakeHosts hosts;
    auto form = std::make_unique<panel::Form1>(options, library, messenger);
    form->setControlPanelHost(&hosts);
    form->setViewFile(path);
    form->startUp({});
    for (int n = 1; n <= 40; ++n)
        form->setSlotValue(n, std::int32_t{100 + 10 * n});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const core::FormInfo place = form->GetFormInfo();

    form->showFullScreenOn(screen);
    const QRect whole = screen->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == whole; }, 30000));
    const qreal dpr = form->devicePixelRatioF();
    const qreal scale = form->viewScale();
    EXPECT_GT(scale, 7.0 / dpr);
    const QImage face = panel::builtInPanelFace(dpr * scale).convertToFormat(QImage::Format_RGB32);
    const QPoint origin(int(std::round(form->viewOrigin().x() * dpr)),
                        int(std::round(form->viewOrigin().y() * dpr)));
    const controls::M_Degit *field = form->Degit(27);
    const QImage fieldFace = field->face().convertToFormat(QImage::Format_RGB32);
    const QPoint fieldAt(int(std::round(field->x() * dpr)), int(std::round(field->y() * dpr)));
    const QRect fieldCompared(fieldAt, fieldFace.size() - QSize(1, 1));
    // Read off the server until the window manager has shown the drawn panel.
    QImage shot;
    const bool shown = QTest::qWaitFor(
        [&] {
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return shot.size() == whole.size() * dpr &&
                   shot.copy(fieldCompared) == fieldFace.copy(QRect(QPoint(0, 0), fieldCompared.size()));
        },
        30000);
    saveShot(shot, u"panel-full-screen-4k.png"_s);
    ASSERT_TRUE(shown) << "Degit(27) as rendered never reached the screen";
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(facePixelsDiffering(shot, face, origin, coveredByControls(*form, dpr)), 0);
    EXPECT_EQ(panel::readPanelView(path), (panel::PanelView{1, true, screen->name()}));

    // The next start shows it full screen again.
    form.reset();
    form = std::make_unique<panel::Form1>(options, library, messenger);
    form->setControlPanelHost(&hosts);
    form->setViewFile(path);
    form->startUp({});
    EXPECT_TRUE(form->isFullScreenView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == whole; }, 30000));

    form->setZoom(2);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == panel::Form1::kWindowSize * 2; }, 30000));
    EXPECT_EQ(form->mask().boundingRect(), form->rect());
    EXPECT_EQ(panel::readPanelView(path), (panel::PanelView{2, false, {}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->GetFormInfo() == place; }, 30000))
        << "at " << form->GetFormInfo().Left << "," << form->GetFormInfo().Top << " twips";
}
