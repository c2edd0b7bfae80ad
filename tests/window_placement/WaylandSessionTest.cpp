#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// The session this program was started in (under-weston.sh), and the plug-in it then chose.
bool xwaylandAtHand()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

TEST(WaylandSession, RunsThroughXwaylandWhereItIsAtHand)
{
    EXPECT_EQ(QGuiApplication::platformName(), xwaylandAtHand() ? u"xcb"_s : u"wayland"_s);
    EXPECT_EQ(platform::windowSystemTellsPlaces(), xwaylandAtHand());
}

// What the user asked for stands; only a Wayland session with an X display changes the choice.
TEST(WaylandSession, PlugInChoiceTable)
{
    const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};
    std::vector<QByteArray> before;
    for (const char *name : names)
        before.push_back(qgetenv(name));
    const struct {
        const char *display, *wayland, *session, *asked;
        std::vector<const char *> arguments;
        const char *chosen;
    } cases[] = {
        {":3", "wayland-0", "wayland", "", {}, "xcb"},
        {":3", "", "wayland", "", {}, "xcb"},                             // the session type alone says so
        {"", "wayland-0", "wayland", "", {}, ""},                         // no Xwayland: Wayland it is
        {":3", "", "x11", "", {}, ""},                                    // an X11 session
        {":3", "wayland-0", "wayland", "wayland", {}, "wayland"},         // asked in the environment
        {":3", "wayland-0", "wayland", "", {"-platform", "wayland"}, ""}, // asked on the command line
        {":3", "wayland-0", "wayland", "", {"--platform=wayland"}, ""},
    };
    for (const auto &c : cases) {
        qputenv("DISPLAY", c.display);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        qputenv("XDG_SESSION_TYPE", c.session);
        qputenv("QT_QPA_PLATFORM", c.asked);
        std::vector<char *> argv{const_cast<char *>("K27")};
        for (const char *a : c.arguments)
            argv.push_back(const_cast<char *>(a));
        platform::preferPlaceableWindowSystem(int(argv.size()), argv.data());
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.chosen)) << c.display << " " << c.wayland;
    }
    for (size_t i = 0; i < before.size(); ++i)
        qputenv(names[i], before[i]);
}

// Truly on Wayland the compositor places the windows and says nowhere where: the place kept for
// saving is the one asked for (the saved one), never what the toolkit believes (−3, −30 here). The
// window has children, as K27's have: the kept place is no child's to overwrite.
TEST(WaylandSession, PlaceKeptForSavingIsTheOneAskedFor)
{
    if (xwaylandAtHand())
        GTEST_SKIP() << "placed as on X11 through Xwayland";
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    auto *child = new QLabel(u"子"_s, window.get());
    platform::moveOuter(window.get(), QPoint(2200, 100));
    platform::moveOuter(window.get(), QPoint(40, 30));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
    EXPECT_EQ(platform::outerPosition(window.get()), QPoint(40, 30));
    EXPECT_EQ(child->text(), u"子"_s);
    EXPECT_EQ(child->devicePixelRatio(), window->devicePixelRatio());
}

// How many pixels of `colour` the compositor shows, read from its own screenshot (weston is started
// with its debugging protocols, and the shooter writes the picture into its working folder).
int pixelsOnScreen(QRgb colour)
{
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(u"weston-screenshooter"_s, {});
    if (!shooter.waitForFinished(30000))
        return -1;
    const QStringList shots = QDir(folder.path()).entryList({u"*.png"_s});
    if (shots.isEmpty())
        return -1;
    const QImage shot = QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += (shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

std::unique_ptr<QWidget> solidWindow(QColor colour, QSize size, Qt::WindowFlags flags = {})
{
    auto window = std::make_unique<QWidget>(nullptr, flags);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(size);
    return window;
}

// Which windows were exposed, in order.
class ExposeOrder : public QObject {
public:
    void watch(QWidget *window, const QString &name)
    {
        window->winId();
        window->windowHandle()->setObjectName(name);
        window->windowHandle()->installEventFilter(this);
    }
    QStringList order;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() &&
            !order.contains(watched->objectName()))
            order.append(watched->objectName());
        return false;
    }
};

// As K27 starts, the control panel is shown before the panel. Truly on Wayland it comes onto the screen
// only after the panel, and above it: here the panel is nearly as large as the screen, so that wherever
// the compositor puts the two they overlap, and every pixel of the control panel must still show.
TEST(WaylandSession, SecondWindowComesAboveOnceTheFirstIsOnTheScreen)
{
    const QSize controlPanelSize(342, 173);
    const auto panel = solidWindow(Qt::red, QSize(1200, 720), Qt::FramelessWindowHint);
    const auto controlPanel = solidWindow(Qt::blue, controlPanelSize);
    ExposeOrder exposed;
    exposed.watch(panel.get(), u"panel"_s);
    exposed.watch(controlPanel.get(), u"control panel"_s);
    controlPanel->show();
    platform::showAfter(controlPanel.get(), panel.get());
    panel->show();
    if (xwaylandAtHand()) {
        EXPECT_TRUE(controlPanel->isVisible()) << "placed by K27 itself, shown as before";
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposed.order.size() == 2; }, 30000));
    EXPECT_EQ(exposed.order.join(u", "_s).toStdString(), "panel, control panel");
    const int whole = controlPanelSize.width() * controlPanelSize.height();
    int shown = 0;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (shown = pixelsOnScreen(QColor(Qt::blue).rgb())) == whole; }, 30000))
        << shown << " of " << whole << " pixels of the control panel show";
    // Once the first is on the screen there is nothing to wait for.
    platform::showAfter(controlPanel.get(), panel.get());
    EXPECT_TRUE(controlPanel->isVisible());
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::preferPlaceableWindowSystem(argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
