#include "SettingsFakes.h"

#include <QListWidget>

namespace settings_test {

QString hex(std::uint32_t value)
{
    return QString::number(value, 16).rightJustified(8, u'0').toUpper();
}

std::int32_t FakeLibrary::Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &)
{
    return 0;
}

std::int32_t FakeLibrary::Call_dlg111(QWidget *owner, platform::DateRecord &date)
{
    lastOwner = owner;
    dateOnEntry.push_back(date);
    log << QStringLiteral("Call_dlg111");
    if (dates.empty() || !dates.front()) {
        if (!dates.empty())
            dates.pop_front();
        return 0;
    }
    date = *dates.front();
    dates.pop_front();
    return 1;
}

QString FakeLibrary::Zt3FileDlg(QWidget *owner, std::int32_t flags, std::span<const QString> filter,
                                const QString &initialName, const QString &title)
{
    lastOwner = owner;
    log << (u"Zt3FileDlg " % QString::number(flags) % u" [" % initialName % u"] " % title);
    filters.emplace_back(filter.begin(), filter.end());
    if (files.empty())
        return {};
    QString answer = files.front();
    files.pop_front();
    return answer;
}

QString FakeLibrary::Zt3FolderDlg(QWidget *owner, const QString &prompt)
{
    lastOwner = owner;
    log << (u"Zt3FolderDlg " % prompt);
    if (folders.empty())
        return {};
    QString answer = folders.front();
    folders.pop_front();
    return answer;
}

std::int32_t FakeLibrary::Zt3ChooseColor(QWidget *owner, std::uint32_t &colour,
                                         platform::CustomColours &custom)
{
    lastOwner = owner;
    log << QStringLiteral("Zt3ChooseColor");
    colourOnEntry.push_back(colour);
    customOnEntry.push_back(custom);
    if (customAnswer)
        custom = *customAnswer;
    if (colours.empty() || !colours.front()) {
        if (!colours.empty())
            colours.pop_front();
        return 0;
    }
    colour = *colours.front();
    colours.pop_front();
    return 1;
}

void RecordingTargets::setSeiriNumVisible(bool visible)
{
    log << (u"setSeiriNumVisible " % QString::number(visible));
}

void RecordingTargets::SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad)
{
    log << (u"SeirikenNumSet " % QString::number(mode) % u' ' % QString::number(zeroPad));
}

void RecordingTargets::setSeiriNumColor(core::Colour colour)
{
    log << (u"setSeiriNumColor " % hex(colour));
}

void RecordingTargets::setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    log << (u"setDegitColors " % hex(back) % u' ' % hex(unlit) % u' ' % hex(lit));
}

void RecordingTargets::setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    log << (u"setTimeDegitColors " % hex(back) % u' ' % hex(unlit) % u' ' % hex(lit));
}

void RecordingTargets::setChimeiColors(core::Colour back, core::Colour fore)
{
    log << (u"setChimeiColors " % hex(back) % u' ' % hex(fore));
}

void RecordingTargets::setChimeiFontMode(std::int16_t mode)
{
    log << (u"setChimeiFontMode " % QString::number(mode));
}

void RecordingTargets::setChimeiFontBold(bool bold)
{
    log << (u"setChimeiFontBold " % QString::number(bold));
}

void RecordingTargets::restoreDegit(int slot, const core::DegitFormat &f, core::Colour back,
                                    core::Colour unlit, core::Colour lit)
{
    formats[std::size_t(slot - 1)] = f;
    log << (u"restoreDegit " % QString::number(slot) % u' ' % QString::number(f.ZeroMode) % u' ' %
            QString::number(f.Shift) % u' ' % QString::number(f.FillZero) % u' ' % hex(back) % u' ' %
            hex(unlit) % u' ' % hex(lit));
}

void RecordingTargets::SetFormInfo(const core::FormInfo &info)
{
    form = info;
    log << (u"SetFormInfo " % QString::number(info.Left) % u' ' % QString::number(info.Top));
}

void RecordingTargets::setBacklight(core::Backlight mode)
{
    backlightMode = int(mode);
    log << (u"Option4_Click " % QString::number(int(mode)));
}

void RecordingTargets::SetCtrlDataInfo(const core::CtrlDataInfo &info)
{
    ctrl = info;
    log << QStringLiteral("SetCtrlDataInfo");
}

QStringList RecordingTargets::calls(const QString &prefix) const
{
    QStringList matching;
    for (const QString &call : log)
        if (call.startsWith(prefix))
            matching << call;
    return matching;
}

std::optional<settings::PlginShown> FakePlginPage::SetPlgin(const QString &strFileName)
{
    log << (u"SetPlgin " % strFileName);
    if (!accepted.contains(strFileName))
        return std::nullopt;
    return settings::PlginShown{std::nullopt, {u"plug-in " % strFileName}};
}

} // namespace settings_test
