/*
 * Stands in for the pickers and the plug-in page, so that dialog tests run without user input.
 * Each picker that takes queued answers logs its call, records the arguments under test and then
 * consumes one answer from the front of its queue, which a test has to fill before it clicks.
 */
#include "SettingsFakes.h"

#include <QListWidget>

namespace settings_test {

std::int32_t FakeLibrary::Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &, std::int16_t &)
{
    return 0;
}

std::int32_t FakeLibrary::Call_dlg111(QWidget *owner, platform::DateRecord &date)
{
    lastOwner = owner;
    dateOnEntry.push_back(date);
    log << QStringLiteral("Call_dlg111");
    // An empty queue and a queued nullopt both mean cancelled, but the nullopt is used up, so the
    // next call gets the answer behind it.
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
    // Written before the cancel check: the custom colours change even when no colour is chosen.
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

std::optional<settings::PlginShown> FakePlginPage::SetPlgin(const QString &strFileName)
{
    log << (u"SetPlgin " % strFileName);
    // Only an exact match with an entry of accepted counts, and a refused path is logged as well.
    if (!accepted.contains(strFileName))
        return std::nullopt;
    return settings::PlginShown{std::nullopt, {u"plug-in " % strFileName}};
}

} // namespace settings_test
