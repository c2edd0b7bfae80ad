#include "core/options/Options.h"
#include "core/plugin/TicketPlugin.h"
#include "core/settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The demo's first-run settings, read back as K27 reads them at start-up.
namespace {

const QString kDemoDir = QStringLiteral(K27_BUILT_DEMO_DIR);

core::SettingsFile demoSettings()
{
    QFile file(kDemoDir + u"/K27.in4"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no demo settings file in " << kDemoDir.toStdString();
        return {};
    }
    const core::SettingsReadResult read = core::readSettingsFile(file.readAll());
    EXPECT_TRUE(read.ok()) << read.error->description.toStdString();
    return read.file;
}

// A name as K27 resolves it: relative to its working directory, the demo folder.
bool inDemoFolder(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).isRelative() && QFileInfo(kDemoDir + u'/' + name).isFile();
}

} // namespace

TEST(DemoSettings, NameTheDemoSoundsAndTurnThePreviewOn)
{
    const core::SettingsFile file = demoSettings();
    const core::OptionInfo &o = file.options;
    const struct {
        int index;
        QString name;
    } sounds[] = {{0, u"chime.wav"_s}, {1, u"click.wav"_s}, {7, u"step.mp3"_s}, {3, u"chime.wav"_s}};
    for (const auto &[index, name] : sounds) {
        SCOPED_TRACE(index);
        EXPECT_EQ(o.text(QStringLiteral("txtSelectSound(%1)").arg(index)), name);
        EXPECT_TRUE(inDemoFolder(name));
    }
    // Always those sounds: Option2(0) and Option2(2) selected, not the column or flag choice.
    for (const auto &[button, value] :
         {std::pair{u"Option2(0)", -1}, {u"Option2(1)", 0}, {u"Option2(2)", -1}, {u"Option2(3)", 0}})
        EXPECT_EQ(o.number(button), value) << QStringView(button).toString().toStdString();

    EXPECT_EQ(o.number(u"chkUseSeiriPrev"), 1);
    EXPECT_EQ(file.ctrl.Check4, 1);
    const QString plugin = o.text(u"txtSeiriPlgDir");
    ASSERT_TRUE(inDemoFolder(plugin)) << plugin.toStdString();
    const core::plugin::ParseResult parsed = core::plugin::readTicketPluginFile(kDemoDir + u'/' + plugin);
    EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
}

TEST(DemoSettings, KeepEverythingElseAtTheFirstRunValues)
{
    const core::SettingsFile file = demoSettings();
    core::Options options;
    for (const core::OptionRecord record : core::kOptionRecords)
        EXPECT_FALSE(core::applyOptionRecord(record, file.options, options));
    EXPECT_FALSE(core::checkCtrlDataInfo(file.ctrl));

    // Apart from the sounds and the preview, the options are those of a start without a file.
    core::Options expected;
    for (int i = 0; i <= 10; ++i) {
        const QString control = QStringLiteral("txtSelectSound(%1)").arg(i);
        if (QString *sound = core::optionOf<QString>(expected, control))
            *sound = *core::optionOf<QString>(options, control);
    }
    expected.ticketPreviewUsed = options.ticketPreviewUsed;
    expected.ticketPluginPath = options.ticketPluginPath;
    expected.fixedTicketDate = options.fixedTicketDate; // the day the file was made
    EXPECT_EQ(options, expected);
    EXPECT_EQ(file.ctrl.HScroll1, (std::array<std::int32_t, 2>{1, 0}));
    EXPECT_EQ(file.ctrl.BackFrameIndex, 0);
    EXPECT_EQ(file.ctrl.Check2, 0);
    EXPECT_EQ(file.custColors, core::CustColors{});
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        EXPECT_EQ(file.degitFormats[std::size_t(slot - 1)],
                  (core::DegitFormat{std::int16_t(slot == 40 ? 1 : 0), 0, 0}))
            << slot;

    // Both windows on a 1024 × 600 screen (twips): the panel at the top left, the control panel with
    // its preview open below it, within the screen.
    EXPECT_EQ(file.form, (core::FormInfo{0, 0}));
    EXPECT_GE(file.ctrl.Left, 0);
    EXPECT_LE(file.ctrl.Left + 9000, 1024 * 15);
    EXPECT_GE(file.ctrl.Top, 245 * 15);
    EXPECT_LE(file.ctrl.Top + 2595, 600 * 15);
}
