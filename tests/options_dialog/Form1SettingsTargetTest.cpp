/*
 * Drives a Form1SettingsTarget over a panel form and reads most results back from the form's own
 * controls, so a call that reached the wrong control or swapped its colours would show. The
 * options, fake library and messenger are declared before the form and so outlive it.
 */
#include "SettingsFakes.h"

#include "controls/ChimeiCtl_A.h"
#include "controls/M_Degit.h"
#include "options_dialog/Form1SettingsTarget.h"
#include "panel/Form1.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <gtest/gtest.h>

using namespace settings_test;

TEST(Form1SettingsTarget, ReachesTheFareDigitsBoardAndPosition)
{
    support::qtApplication();
    core::Options options;
    FakeLibrary library;
    support::RecordingMessenger messenger;
    panel::Form1 form(options, library, messenger);
    settings::Form1SettingsTarget target(form);

    // A fare is put in first because restoreDegit is expected to blank it: the value read back is
    // a single space, not 230.
    form.Degit(5)->setValue(std::int32_t(230));
    target.restoreDegit(5, {2, 1, 3}, 0x00010203, 0x00040506, 0x00070809);
    const controls::M_Degit *digit = form.Degit(5);
    EXPECT_EQ(target.degitFormat(5), (core::DegitFormat{2, 1, 3}));
    EXPECT_EQ(digit->BackColor(), 0x00010203u);
    EXPECT_EQ(digit->BaseForeColor(), 0x00040506u);
    EXPECT_EQ(digit->DegitForeColor(), 0x00070809u);
    EXPECT_EQ(digit->Value(), core::DigitValue(QStringLiteral(" ")));
    // Out-of-range formats are corrected as the digit's properties correct them.
    target.restoreDegit(6, {9, 5, 9}, 0, 0, 0);
    // Each field has its own correction: 9 comes back as 3, 5 as 0 and the last 9 as 4.
    EXPECT_EQ(target.degitFormat(6), (core::DegitFormat{3, 0, 4}));

    target.setDegitColors(0x00111111, 0x00222222, 0x00333333);
    target.setTimeDegitColors(0x00444444, 0x00555555, 0x00666666);
    for (int slot = 1; slot <= 40; ++slot)
        EXPECT_EQ(form.Degit(slot)->DegitForeColor(), 0x00333333u) << slot;
    EXPECT_EQ(form.TimeDegit(1)->BackColor(), 0x00444444u);

    target.setChimeiColors(0x00808080, 0x0000FFFF);
    target.setChimeiFontMode(-1);
    target.setChimeiFontBold(true);
    EXPECT_EQ(form.ChimeiCtl()->ForeColor(), 0x0000FFFFu);
    EXPECT_EQ(form.ChimeiCtl()->FontMode(), -1);
    EXPECT_TRUE(form.ChimeiCtl()->FontBold());

    target.SetFormInfo({1500, 990});
    EXPECT_EQ(target.GetFormInfo(), (core::FormInfo{1500, 990}));
}
