/*
 * Stands in for the display, sound, tape, ticket preview and clock that a route operation drives,
 * turning each call defined here into one line of `log`. Because the ports share that list, a test
 * can check the order of calls across them. Slot values are also kept in `slots`, and previews in
 * `tickets`.
 */
#include "support/RecordingRoutePorts.h"

namespace support {

QString describe(const core::DigitValue &value)
{
    // A number is written bare and a string in quotes, so 120 and "120" stay distinct in the log.
    if (const auto *n = std::get_if<std::int32_t>(&value))
        return QString::number(*n);
    if (const auto *s = std::get_if<QString>(&value))
        return u'"' + *s + u'"';
    return QStringLiteral("empty");
}

void RecordingRoutePorts::setSlotValue(int slot, const core::DigitValue &value)
{
    // `at` throws for a slot outside 0 to 40.
    slots.at(size_t(slot)) = value;
    log << QStringLiteral("slot %1 %2").arg(slot).arg(describe(value));
}

void RecordingRoutePorts::lampTest()
{
    // Fills slots 1 to 40 directly, leaving slot 0 alone and adding one log entry instead of
    // forty.
    for (int slot = 1; slot <= 40; ++slot)
        slots[size_t(slot)] = QStringLiteral("8888");
    log << QStringLiteral("lampTest");
}

void RecordingRoutePorts::SetChimei(const QString &name)
{
    log << QStringLiteral("SetChimei ") + name;
}

void RecordingRoutePorts::PlaySnd(const QString &path, const QString &channel, bool wait, int pauseMs)
{
    log << QStringLiteral("PlaySnd %1 %2 %3 %4").arg(path, channel).arg(int(wait)).arg(pauseMs);
}

void RecordingRoutePorts::LoadTape(const QString &folder, const QString &routePart)
{
    log << QStringLiteral("LoadTape %1 %2").arg(folder, routePart);
}

void RecordingRoutePorts::ResetAllDegit()
{
    slots.fill(core::DigitValue{});
    log << QStringLiteral("ResetAllDegit");
}

QString RecordingRoutePorts::drawTicketPreview(const core::TicketPreview &ticket)
{
    log << QStringLiteral("preview %1").arg(ticket.row);
    tickets << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(ticket.row)
                   .arg(ticket.stop.Name)
                   .arg(ticket.stop.Column[0])
                   .arg(ticket.routeNo)
                   .arg(ticket.date, ticket.time);
    return ticket.stop.Name + previewRename;
}

void RecordingRoutePorts::wait(int ms)
{
    // Returns at once and leaves `clockNow` as it was.
    log << QStringLiteral("wait %1").arg(ms);
}

void RecordingRoutePorts::yieldToPaint()
{
    log << QStringLiteral("yield");
}

QStringList RecordingRoutePorts::calls(const QString &prefix) const
{
    QStringList out;
    // Matches plain text, so "slot 1" also finds "slot 12 ..."; end the prefix with a space to get
    // one slot.
    for (const QString &entry : log)
        if (entry.startsWith(prefix))
            out << entry;
    return out;
}

} // namespace support
