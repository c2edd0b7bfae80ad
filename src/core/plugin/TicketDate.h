#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// The date and time texts a ticket carries, in the forms the plug-ins read.
namespace core::plugin {

// The system date, month first: "MM-dd-yyyy".
QString systemDateText(const QDate &date);
// The time on the 24-hour clock: "HH:mm:ss".
QString ticketTimeText(const QTime &time);

struct TicketDate {
    int year = 0, month = 0, day = 0;
};

// Year, month and day of the system date form or the fixed date form "yyyy/MM/dd"; nullopt for
// anything else.
std::optional<TicketDate> readTicketDate(QStringView text);

} // namespace core::plugin
