#pragma once

#include "options_dialog/frmOption.h"
#include "platform/CompanionLibrary.h"
#include "support/RecordingSettingsTargets.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace settings_test {

// The companion library with every picker answered in advance; `log` keeps the calls in order.
class FakeLibrary : public platform::CompanionLibrary {
public:
    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &, std::int16_t &,
                             std::int16_t &) override;
    // Does nothing and leaves no entry in `log`.
    void Call_dlg110(QWidget *, std::int32_t, const QString &) override {}
    std::int32_t Call_dlg111(QWidget *owner, platform::DateRecord &date) override;
    QString Zt3FileDlg(QWidget *owner, std::int32_t flags, std::span<const QString> filter,
                       const QString &initialName, const QString &title) override;
    QString Zt3FolderDlg(QWidget *owner, const QString &prompt) override;
    std::int32_t Zt3ChooseColor(QWidget *owner, std::uint32_t &colour,
                                platform::CustomColours &custom) override;
    QString GetOsInfo() override { return QStringLiteral("Linux"); }

    // Two separate queues, so the order in which a test mixes file and folder pickers does not
    // matter.
    std::deque<QString> files, folders;                    // "" = cancelled
    std::deque<std::optional<platform::DateRecord>> dates; // nullopt = cancelled
    // nullopt = cancelled; the picker also stores `customAnswer` when given.
    std::deque<std::optional<std::uint32_t>> colours;
    // Unlike the queues, this stays set after a call.
    std::optional<platform::CustomColours> customAnswer;

    QStringList log;
    // One list per file picker call, kept apart because the log text leaves the filter out.
    std::vector<QStringList> filters;
    // The values as they stood when the picker was called, with an entry for cancelled calls too.
    std::vector<std::uint32_t> colourOnEntry;
    std::vector<platform::CustomColours> customOnEntry;
    std::vector<platform::DateRecord> dateOnEntry;
    // Not owned; null until the first picker call that records its owner, then replaced by each
    // later one.
    QWidget *lastOwner = nullptr;
};

// The plug-in side of the preview page: answers SetPlgin from a table of accepted paths.
class FakePlginPage : public settings::PlginPage {
public:
    std::optional<settings::PlginShown> SetPlgin(const QString &strFileName) override;
    // Logged so that a test can tell whether the list was cleared before SetPlgin or not at all.
    void clearCompanyList() override { log << QStringLiteral("clearCompanyList"); }
    QString refusal(const QString &strFileName) override { return u"item 2: refused " % strFileName; }

    // Compared as whole strings, so the path must be spelled exactly as the picker returns it.
    QStringList accepted;
    QStringList log;
};

using support::hex;

// A control of the dialog by its object name; asking for one builds the dialog's widgets.
template <typename W> W *control(settings::frmOption &dialog, const QString &name)
{
    dialog.ensureWidgets();
    return dialog.findChild<W *>(name);
}

} // namespace settings_test
