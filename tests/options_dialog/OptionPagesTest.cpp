/*
 * Loads sets of options into the options dialog, presses its OK button and compares what comes
 * back with what went in. The sets cover defaults, changed values, cleared selections, unset
 * picture pairs and extreme paths. Each goes twice through a new dialog and once through a dialog
 * shared by all sets, so new pages and pages still holding the previous set are both tried. The
 * options are compared as named text lines, which tell what was lost, and then directly.
 */
#include "SettingsFakes.h"

#include "core/settings/SettingsFile.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace settings_test;
using namespace Qt::StringLiterals;

namespace {

// Every field away from its default, texts outside ASCII.
core::Options everythingChanged()
{
    core::Options o;
    o.fareFolder = u"/データ/運賃"_s;
    o.tapeFolder = u"/データ/放送"_s;
    o.ticketNumbersShown = false;
    o.ticketNumberColours = {0x00010203, 0x00040506, 0x00FFFFFF};
    o.numberingMode = core::NumberingMode::PlainThenTwo;
    o.zeroPadTicketNumbers = true;
    o.panelPictureRule = core::PanelPictureRule::PerMode;
    o.panelPictures = {core::PanelPicture::UserFile, core::PanelPicture::BuiltIn,
                       core::PanelPicture::UserFile};
    o.panelPictureFiles = {u"夜.bmp"_s, u"昼.gif"_s, u"朝.jpg"_s};
    o.digitColours = {0x00000000, 0x00111111, 0x00FFFFFF};
    // Slots 0, 38 and 39 lie at or near the ends of the forty slots, and 149 is the last of 150
    // columns, so a list that was one item short would lose its selection.
    o.infoDigits = {.stopPosition = {true, 39},
                    .countFromZero = true,
                    .ticketNumber = {true, 0},
                    .routeNumber = {true, 20},
                    .column = {true, 38},
                    .columnIndex = 149};
    o.stopNameColours = {0x00ABCDEF, 0x00000001};
    o.stopNameFontMode = 4;
    o.stopNameBold = true;
    for (int i = 0; i <= 10; ++i)
        if (QString *sound = core::optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)))
            *sound = u"音%1.wav"_s.arg(i);
    o.stepSoundRule = core::StepSoundRule::ByColumn;
    o.stepSoundColumn = 149;
    o.stepSoundTiming = core::SoundTiming::WaitForEnd;
    o.tapeSoundRule = core::TapeSoundRule::ByFlag;
    o.tapeSoundTiming = core::SoundTiming::WhilePlaying;
    o.ticketPreviewUsed = true;
    o.ticketPluginPath = u"/プラグイン/券.4SP"_s;
    o.ticketDateMode = core::TicketDateMode::Fixed;
    o.fixedTicketDate = u"2031/02/03"_s;
    return o;
}

// Every option-button group cleared and every list without a selection, as a settings file can
// leave them.
core::Options nothingSelected()
{
    core::Options o;
    o.numberingMode = core::NumberingMode::Unset;
    o.panelPictureRule = core::PanelPictureRule::Unset;
    o.panelPictures = {core::PanelPicture::Unset, core::PanelPicture::Unset, core::PanelPicture::Unset};
    // The shown flags are mixed while each slot is -1, so an empty selection has to survive
    // whether its digit is shown or not.
    o.infoDigits = {.stopPosition = {true, -1},
                    .ticketNumber = {false, -1},
                    .routeNumber = {true, -1},
                    .column = {true, -1},
                    .columnIndex = -1};
    o.stopNameFontMode = -1;
    o.stepSoundRule = core::StepSoundRule::Unset;
    o.stepSoundColumn = -1;
    o.stepSoundTiming = core::SoundTiming::Unset;
    o.tapeSoundRule = core::TapeSoundRule::Unset;
    o.tapeSoundTiming = core::SoundTiming::Unset;
    o.ticketDateMode = core::TicketDateMode::Unset;
    o.fixedTicketDate.clear();
    return o;
}

// One picture pair unset among set ones, with the pictures chosen per mode but the frames in use.
core::Options unsetPairs()
{
    core::Options o = everythingChanged();
    // The unset pair stands between a built-in and a user picture, so a pair that took over a
    // neighbour's choice would show.
    o.panelPictures = {core::PanelPicture::BuiltIn, core::PanelPicture::Unset, core::PanelPicture::UserFile};
    o.ticketPreviewUsed = false; // its frames hidden: their values are kept all the same
    o.ticketNumbersShown = false;
    return o;
}

// The longest paths the settings file holds, and paths it read that CP932 cannot hold (kept as they
// stand: only a path changed in the dialog is refused).
core::Options longAndOddPaths()
{
    core::Options o;
    const QString longest(65535, u'x');
    o.fareFolder = longest;
    o.tapeFolder = u"/tmp/café"_s;
    o.panelPictureFiles = {longest, u"𠀋.bmp"_s, QString()};
    // Odd numbers get the longest path and even ones a short path, so text boxes with neighbouring
    // numbers hold different contents.
    for (int i = 0; i <= 10; ++i)
        if (QString *sound = core::optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)))
            *sound = i % 2 ? longest : u"/音/\u00E9\u00E8.wav"_s;
    o.ticketPluginPath = QString(40000, u'券');
    o.fixedTicketDate = QString(300, u'日');
    return o;
}

// Every field as "name value", so that a failure names what was lost.
std::vector<std::string> fields(const core::Options &o)
{
    std::vector<std::string> out;
    // The branch is picked at compile time by type: text, enum by its number, or plain number.
    // Texts are cut to 40 characters with their full length in brackets, which keeps a path of
    // 65535 characters out of the failure message. Two texts of equal length that differ further
    // on look the same here, so the test also compares the options with ==.
    const auto add = [&out](const char *name, const auto &value) {
        QString text;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
            text = value.left(40) + u" (" + QString::number(value.size()) + u')';
        else if constexpr (std::is_enum_v<std::decay_t<decltype(value)>>)
            text = QString::number(int(value));
        else
            text = QString::number(value);
        out.push_back(std::string(name) + ' ' + text.toStdString());
    };
    add("fareFolder", o.fareFolder), add("tapeFolder", o.tapeFolder);
    add("ticketNumbersShown", int(o.ticketNumbersShown)), add("numberingMode", o.numberingMode);
    add("zeroPadTicketNumbers", int(o.zeroPadTicketNumbers)), add("panelPictureRule", o.panelPictureRule);
    // The names carry no index; which of the three entries differs is told by its position in the
    // list.
    for (std::size_t i = 0; i < 3; ++i) {
        add("ticketNumberColours", o.ticketNumberColours[i]), add("panelPictures", o.panelPictures[i]);
        add("panelPictureFiles", o.panelPictureFiles[i]);
    }
    add("digitColours.face", o.digitColours.face), add("digitColours.unlit", o.digitColours.unlit);
    add("digitColours.lit", o.digitColours.lit);
    const core::InfoDigits &d = o.infoDigits;
    for (const core::InfoDigit *digit : {&d.stopPosition, &d.ticketNumber, &d.routeNumber, &d.column})
        add("infoDigit.shown", int(digit->shown)), add("infoDigit.slot", digit->slot);
    add("countFromZero", int(d.countFromZero)), add("columnIndex", d.columnIndex);
    add("stopNameColours.background", o.stopNameColours.background);
    add("stopNameColours.text", o.stopNameColours.text);
    add("stopNameFontMode", o.stopNameFontMode), add("stopNameBold", int(o.stopNameBold));
    for (const QString &sound : core::soundFiles(o))
        add("sound", sound);
    add("stepSoundRule", o.stepSoundRule), add("stepSoundColumn", o.stepSoundColumn);
    add("stepSoundTiming", o.stepSoundTiming), add("tapeSoundRule", o.tapeSoundRule);
    add("tapeSoundTiming", o.tapeSoundTiming), add("ticketPreviewUsed", int(o.ticketPreviewUsed));
    add("ticketPluginPath", o.ticketPluginPath), add("ticketDateMode", o.ticketDateMode);
    add("fixedTicketDate", o.fixedTicketDate);
    return out;
}

} // namespace

// The dialog's pages store on "OK" exactly what they loaded when shown: no option is lost, rounded
// or reset on the way, whether the pages are built by this show or were built before.
TEST(OptionPages, EveryOptionSurvivesShowThenOk)
{
    QApplication &app = support::qtApplication();
    Q_UNUSED(app);
    const struct {
        const char *name;
        core::Options options;
    } cases[] = {
        {"defaults", core::Options{}},
        {"everything changed", everythingChanged()},
        {"nothing selected", nothingSelected()},
        {"unset pairs, hidden frames", unsetPairs()},
        {"long and odd paths", longAndOddPaths()},
    };

    FakeLibrary library;
    support::RecordingMessenger messenger;
    support::RecordingSettingsTargets targets;
    FakePlginPage plugins;
    core::Options shared;
    // The dialog works on shared itself, not on a copy: the loop assigns to it before each show
    // and reads it again after OK.
    settings::frmOption built(shared, library, messenger);
    built.setTargets(&targets, &targets);
    built.setPlginPage(&plugins);
    // Here the pages exist before any show. For fresh, the first round's show has to build them
    // and the second round finds them built.
    built.ensureWidgets();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        core::Options options = c.options;
        settings::frmOption fresh(options, library, messenger);
        fresh.setTargets(&targets, &targets);
        fresh.setPlginPage(&plugins);
        for (int round = 0; round < 2; ++round) {
            fresh.show();
            fresh.Command4()->click();
            EXPECT_FALSE(fresh.isVisible());
            EXPECT_EQ(fields(options), fields(c.options)) << "round " << round;
            EXPECT_TRUE(options == c.options) << "round " << round;
        }

        // The pages still hold the previous set at this point. The order of the cases matters for
        // that: "nothing selected" follows "everything changed", so a selection that was not
        // cleared would come back on OK.
        shared = c.options;
        built.show();
        built.Command4()->click();
        EXPECT_FALSE(built.isVisible());
        EXPECT_EQ(fields(shared), fields(c.options));
        EXPECT_TRUE(shared == c.options);
    }
    // Covers all the sets at once. The paths that CP932 cannot hold must pass without a message
    // too, since nobody changed them in the dialog.
    EXPECT_TRUE(messenger.shown.empty());
}
