/*
 * Writes a ticket's date and time texts and reads such a date back as numbers. Writer and reader
 * share the month-first form, so they stay in step.
 */
#include "core/plugin/TicketDate.h"

using namespace Qt::StringLiterals;

namespace core::plugin {

namespace {
const QString kSystemDateForm = u"MM-dd-yyyy"_s;
const QString kFixedDateForm = u"yyyy/MM/dd"_s;
} // namespace

QString systemDateText(const QDate &date)
{
    return date.toString(kSystemDateForm);
}

QString ticketTimeText(const QTime &time)
{
    return time.toString(u"HH:mm:ss"_s);
}

std::optional<TicketDate> readTicketDate(QStringView text)
{
    // The separators keep the forms apart: "2026/12/31" fails here and is read by the second try.
    QDate date = QDate::fromString(text.toString(), kSystemDateForm);
    if (!date.isValid())
        date = QDate::fromString(text.toString(), kFixedDateForm);
    if (!date.isValid())
        return std::nullopt;
    return TicketDate{date.year(), date.month(), date.day()};
}

} // namespace core::plugin
