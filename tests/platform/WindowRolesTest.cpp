#include "platform/WindowRoles.h"
#include "support/QtApplication.h"

#include <QAccessible>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The panel and the control panel are plain widgets as windows: reported as windows; what has a role
// of its own keeps it.
TEST(WindowRoles, PlainWindowsAreWindows)
{
    support::qtApplication();
    platform::installWindowRoles();
    QWidget window(nullptr, Qt::Window);
    QPushButton button(&window);
    QWidget inner(&window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::Button);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&inner)->role(), QAccessible::Window);
}

} // namespace
