#include "options_dialog/OptionWidgets.h"
#include "support/QtApplication.h"

#include <QAccessible>
#include <QButtonGroup>

#include <gtest/gtest.h>

namespace {

// The page buttons and the sound frame buttons are option buttons drawn as push buttons: assistive
// tools see radio buttons, named by their caption, that say which one is chosen and are chosen by
// their action.
TEST(PushOptionAccessible, OptionButtonsAreRadioButtonsChosenByTheirAction)
{
    support::qtApplication();
    QWidget page;
    settings::PushOption first(QStringLiteral("運賃データと\n放送用&データ"), &page),
        second(QStringLiteral("サウンド"), &page);
    QButtonGroup group;
    group.addButton(&first);
    group.addButton(&second);
    first.setChecked(true);

    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&first);
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(&second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("運賃データと\n放送用データ"));
    EXPECT_TRUE(a->state().checked);
    EXPECT_FALSE(b->state().checked);

    ASSERT_NE(b->actionInterface(), nullptr);
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(second.isChecked());
    EXPECT_TRUE(b->state().checked);
    EXPECT_FALSE(a->state().checked);
}

} // namespace
