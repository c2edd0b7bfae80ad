#include "core/route/RouteOperation.h"

#include "core/plugin/TicketDate.h"
#include "core/route/FareFile.h"
#include "core/text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace core {

QString RouteOperation::routePart(const QString &routeText)
{
    return QString::number(text::leadingNumber(routeText));
}

QString RouteOperation::withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'\\') || folder.endsWith(u'/') ||
        folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString RouteOperation::fareFilePath(const QString &folder, const QString &routeText)
{
    return withSeparator(folder) + routePart(routeText) + QStringLiteral(".hy3");
}

std::optional<int> RouteOperation::listItem(int listIndex, int items)
{
    if (listIndex < 0 || listIndex >= items)
        return std::nullopt;
    return listIndex + 1;
}

void RouteOperation::fail(const QString &text)
{
    m_ports.messenger.show(Message{.text = text});
}

void RouteOperation::show(int slot, const DigitValue &value)
{
    m_shown[size_t(slot)] = value;
    m_ports.display.setSlotValue(slot, value);
}

bool RouteOperation::setRoute(const QString &routeText, const QString &sectionText)
{
    m_ports.sound.PlaySnd(m_options.routeSettingSound, core::channel::S1, false, 0);

    m_state.RouteText = routeText;
    const qint64 section = text::leadingNumber(sectionText);
    m_state.Section = std::int16_t(section <= 0 ? 1 : std::min<qint64>(section, 300));

    // The tape comes first, so a route whose fare file is missing still gets its announcements.
    m_ports.tape.LoadTape(withSeparator(m_options.tapeFolder), routePart(m_state.RouteText));

    if (!LoadFareFile())
        return false;

    m_ports.display.SetChimei(kStopNameBoardTitle);
    m_ports.display.lampTest();
    m_shown.fill(DigitValue{QStringLiteral("8888")});
    if (m_lampTestReport)
        m_lampTestReport();
    m_ports.clock.yieldToPaint();
    m_ports.clock.wait(kLampTestMs);
    for (int slot = 1; slot <= kFareSlots; ++slot)
        show(slot, DigitValue{std::int32_t(0)});

    // Both system-date modes keep today; the fixed-date mode, or none selected, keeps the fixed date.
    const TicketDateMode dateMode = m_options.ticketDateMode;
    m_state.KeptDate = dateMode == TicketDateMode::Today || dateMode == TicketDateMode::KeptAtRouteSetting
                           ? plugin::systemDateText(m_ports.clock.now().date())
                           : m_options.fixedTicketDate;
    DispData(m_state.StopIndex + 1);
    return true;
}

bool RouteOperation::LoadFareFile()
{
    const QString path = fareFilePath(m_options.fareFolder, m_state.RouteText);
    const QFileInfo info(path);
    if (!info.exists()) {
        fail(kMissingRoute);
        return false;
    }
    // A folder or a pipe of that name is never opened (a pipe would block the window).
    if (!info.isFile()) {
        fail(kNotAFile.arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Larger than any fare file can be: refused before a byte is read.
    if (info.size() > kLargestFareFile) {
        fail(kTooLarge.arg(QDir::toNativeSeparators(path)).arg(info.size()));
        return false;
    }
    QFile file(path);
    // QFile::open for reading never creates the file.
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return false;
    }
    const QByteArray countBytes = file.read(2);
    if (file.error() != QFileDevice::NoError) {
        fail(file.errorString());
        return false;
    }

    const std::optional<std::int16_t> count = readStopCount(countBytes);
    if (!count) {
        fail(QStringLiteral("運賃データが壊れています（データの数が読めません）。"));
        return false;
    }
    // Kept also when a later check fails; never more than the table holds.
    m_state.StopCount = std::min<std::int16_t>(*count, StopTable::kRows);
    if (*count == 0) {
        fail(kEmptyRoute);
        return false;
    }
    if (int(*count) - 1 < int(m_state.Section)) {
        fail(kSectionTooLarge);
        return false;
    }

    // Only what the table holds is kept in memory; the rest is only checked to be whole.
    const FareFileRead fromDisk = readStopRecords(file, *count, StopTable::kRows);
    if (fromDisk.readFailed) {
        fail(file.errorString());
        return false;
    }
    const FareRecords &read = fromDisk.read;
    if (!read.ok()) {
        fail(read.error);
        return false;
    }
    m_state.StopIndex = std::int16_t(m_state.Section - 1);
    m_table.ClearStopData();
    for (int r = 1; r <= int(read.records.size()); ++r)
        m_table.row(r) = read.records[size_t(r - 1)];
    if (*count > StopTable::kRows) {
        fail(kSubscriptOutOfRange);
        return false;
    }
    return true;
}

void RouteOperation::DispData(int nIndex)
{
    const StopRecord &stop = m_table.row(nIndex);
    for (int slot = m_state.Section; slot <= kFareSlots; ++slot) {
        std::int32_t v = stop.Column[size_t(slot)];
        if (m_lateNight && v != -1)
            v *= 2;
        show(slot, DigitValue{v});
    }

    // A list without a selection (a settings file may clear one) names no slot or column: that
    // line shows nothing rather than slot 0 or the ticket number.
    const InfoDigits &info = m_options.infoDigits;
    const auto showInfo = [this](const InfoDigit &digit, const auto &value) {
        if (digit.shown)
            if (const auto slot = listItem(digit.slot, kFareSlots))
                show(*slot, DigitValue{value});
    };
    showInfo(info.stopPosition, std::int32_t(info.countFromZero ? nIndex - 1 : nIndex));
    showInfo(info.ticketNumber, std::int32_t(stop.Column[0]));
    showInfo(info.routeNumber, m_state.RouteText);
    if (const auto column = listItem(info.columnIndex, kColumnItems))
        showInfo(info.column, std::int32_t(stop.Column[size_t(*column)]));

    const QDateTime now = m_ports.clock.now();
    const TicketPreview ticket{.stop = stop,
                               .row = std::int16_t(nIndex),
                               .routeNo = routeNumber(),
                               .date = ticketDate(now),
                               .time = plugin::ticketTimeText(now.time())};
    // The plug-in may rewrite the name; it stays so for the rest of the route.
    if (m_ports.preview)
        m_table.row(nIndex).Name = m_ports.preview->drawTicketPreview(ticket);
    m_ports.clock.yieldToPaint();
    // Read after the yield: a step run inside it may have redrawn this row's ticket too.
    m_ports.display.SetChimei(m_table.row(nIndex).Name);
}

std::int32_t RouteOperation::routeNumber() const
{
    return std::int32_t(std::clamp<qint64>(text::leadingNumber(m_state.RouteText),
                                           std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

QString RouteOperation::ticketDate(const QDateTime &now) const
{
    switch (m_options.ticketDateMode) {
    case TicketDateMode::Today:
        return plugin::systemDateText(now.date());
    case TicketDateMode::KeptAtRouteSetting:
        return m_state.KeptDate;
    case TicketDateMode::Fixed:
    case TicketDateMode::Unset:
        break;
    }
    return m_options.fixedTicketDate;
}

std::optional<QString> RouteOperation::stepSound(int row) const
{
    if (m_options.stepSoundRule == StepSoundRule::Always)
        return m_options.stepSound;
    const std::optional<int> column = listItem(m_options.stepSoundColumn, kColumnItems);
    if (!column)
        return std::nullopt;
    const std::int16_t d = m_table.row(row).Column[size_t(*column)];
    if (d < 1 || d > kSoundChoices)
        return std::nullopt;
    return m_options.stepColumnSounds[size_t(d - 1)];
}

bool RouteOperation::step(Direction direction)
{
    if (direction == Direction::Back) {
        if (m_state.StopIndex == 0)
            return false;
        --m_state.StopIndex;
    } else {
        if (m_state.StopIndex + 1 >= m_state.StopCount)
            return false;
        ++m_state.StopIndex;
    }
    if (const std::optional<QString> sound = stepSound(m_state.StopIndex + 1))
        m_ports.sound.PlaySnd(*sound, core::channel::S2, m_options.stepSoundTiming == SoundTiming::WaitForEnd,
                              0);
    DispData(m_state.StopIndex + 1);
    return true;
}

void RouteOperation::clearDisplay()
{
    m_ports.display.SetChimei(QString());
    m_ports.display.ResetAllDegit();
    m_shown.fill(DigitValue{});
}

} // namespace core
