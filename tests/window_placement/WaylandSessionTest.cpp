#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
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

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::preferPlaceableWindowSystem(argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
