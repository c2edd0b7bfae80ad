/*
 * Answers the companion calls with modal Qt dialogs and with ticket plug-ins taken from one cache.
 * Each dialog lives on the stack for one call, under the owner's top-level window, and its choice
 * is copied out only when the user accepts, the custom colours excepted. The plug-in calls look
 * their path up in m_plugins, so repeated draws reuse the parsed document while the file is
 * unchanged. Where the lookup gives null, the call returns its own empty answer: 0, nullopt, an
 * empty list or no drawing.
 */
#include "platform/QtCompanionLibrary.h"

#include "platform/BgrColour.h"
#include "platform/CompanionDialogs.h"
#include "platform/FileFilter.h"
#include "platform/TicketPainter.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Dialogs belong to the owner's window, so they stay above it and are centred on it.
QWidget *ownerWindow(QWidget *owner)
{
    return owner ? owner->window() : nullptr;
}

QString chosenPath(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty selection, where indexing would read out of
    // range.
    return QDir::toNativeSeparators(dialog.selectedFiles().value(0));
}

} // namespace

std::int32_t QtCompanionLibrary::Call_dlg100(QWidget *owner, std::int16_t keta, std::int16_t &zeroMode,
                                             std::int16_t &shift, std::int16_t &fillZero)
{
    DigitSettingsDialog dialog(keta, zeroMode, shift, fillZero, ownerWindow(owner));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The references are written only after acceptance, so cancelling leaves the caller's three
    // settings as they were.
    zeroMode = dialog.zeroMode();
    shift = dialog.shift();
    fillZero = dialog.fillZero();
    return 1;
}

void QtCompanionLibrary::Call_dlg110(QWidget *owner, std::int32_t, const QString &text)
{
    VersionDialog dialog(text, ownerWindow(owner));
    dialog.exec();
}

std::int32_t QtCompanionLibrary::Call_dlg111(QWidget *owner, DateRecord &date)
{
    DatePickerDialog dialog(ownerWindow(owner));
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedDate().isValid())
        return 0;
    const QDate d = dialog.selectedDate();
    // Resets the time fields as well, since the picker supplies only a day; a cancelled call
    // returns earlier and keeps the old record.
    date = DateRecord{};
    date.year = std::uint16_t(d.year());
    date.month = std::uint16_t(d.month());
    // Qt counts Monday as 1 to Sunday as 7, so Saturday stays 6 and Sunday becomes 7 % 7 = 0.
    date.dayOfWeek = std::uint16_t(d.dayOfWeek() % 7); // 0 = Sunday
    date.day = std::uint16_t(d.day());
    return 1;
}

QString QtCompanionLibrary::Zt3FileDlg(QWidget *owner, std::int32_t, std::span<const QString> filter,
                                       const QString &initialName, const QString &title)
{
    QFileDialog dialog(ownerWindow(owner), title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString nameFilter = qtFileFilter(filter);
    // Without a usable pair the dialog keeps its default filter.
    if (!nameFilter.isEmpty())
        dialog.setNameFilter(nameFilter);
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    return chosenPath(dialog);
}

QString QtCompanionLibrary::Zt3FolderDlg(QWidget *owner, const QString &prompt)
{
    QFileDialog dialog(ownerWindow(owner), prompt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    return chosenPath(dialog);
}

std::int32_t QtCompanionLibrary::Zt3ChooseColor(QWidget *owner, std::uint32_t &colour, CustomColours &custom)
{
    // Qt offers 16 custom colours; the table's 17th entry is kept as it is.
    const int shared = qMin(QColorDialog::customCount(), int(custom.size()));
    // Qt holds the custom colours globally, not per dialog, so the caller's table is loaded before
    // the dialog is built and read back after it closes.
    for (int i = 0; i < shared; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[std::size_t(i)]));
    QColorDialog dialog(toQColor(colour), ownerWindow(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Custom colours defined in the dialog are kept even when it is cancelled, as the Windows
    // picker keeps them.
    for (int i = 0; i < shared; ++i)
        custom[std::size_t(i)] = fromQColor(QColorDialog::customColor(i));
    if (!chosen)
        return 0;
    // selectedColor() is valid only after acceptance, hence the return above.
    colour = fromQColor(dialog.selectedColor());
    return 1;
}

QString QtCompanionLibrary::GetOsInfo()
{
    // Only Windows could ever answer "Windows Vista", so the speech engine stays usable elsewhere.
    return QSysInfo::prettyProductName();
}

std::int32_t QtCompanionLibrary::ZT4_GetPlgInfo(const QString &path, core::plugin::PlgInfo &info)
{
    const auto plugin = m_plugins.plugin(path);
    if (!plugin)
        return 0;
    info = plugin->info;
    return 1;
}

std::optional<QString> QtCompanionLibrary::plgComment(const QString &path)
{
    const auto plugin = m_plugins.plugin(path);
    if (!plugin)
        return std::nullopt;
    // A plug-in with an empty comment still returns a value, which the caller can tell from
    // nullopt.
    return plugin->comment;
}

QString QtCompanionLibrary::plgRefusal(const QString &path)
{
    return m_plugins.refusal(path);
}

QStringList QtCompanionLibrary::plgCompanies(const QString &path)
{
    const auto plugin = m_plugins.plugin(path);
    return plugin ? plugin->companies : QStringList();
}

void QtCompanionLibrary::ZT4_DrawSeiriken(const QString &path, QPainter &dc, QString &stopName, QString &date,
                                          const QString &time, std::int32_t routeNo, std::int16_t ticketNo,
                                          std::int16_t stop, std::int16_t company)
{
    // The shared pointer keeps the document alive during the drawing, whatever happens to its
    // cache entry.
    const auto plugin = m_plugins.plugin(path);
    if (!plugin || !dc.isActive())
        return;
    drawTicket(dc, *plugin,
               core::plugin::TicketFields{stopName, date, time, routeNo, ticketNo, stop, company});
}

} // namespace platform
