#pragma once

#include "core/plugin/TicketDate.h"
#include "core/plugin/TicketPlugin.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace core::plugin {

// The values of one ticket, as the preview hands them over.
struct TicketFields {
    QString stopName;
    QString date; // "MM-DD-YYYY" (system date) or "YYYY/MM/DD" (fixed date)
    QString time; // "HH:MM:SS"
    std::int32_t routeNo = 0;
    std::int16_t ticketNo = 0;
    std::int16_t stop = 0;     // 1-based row of the stop
    std::int16_t company = -1; // index into the plug-in's companies, −1 = none chosen
};

// The company printed: the chosen one, or the first when none (or no valid one) is chosen; empty
// when the plug-in has none.
QString companyName(const TicketPlugin &plugin, int index);

// A text item's text. Numbers are zero-filled to their width but never cut.
QString expandText(const TicketTemplate &text, const TicketFields &fields, const TicketPlugin &plugin);

// A bar code's content, or nullopt when it cannot be printed for this ticket: the route outside
// 1…MaxRouteNo, the stop outside StopRangeFrom…StopRangeTo, a number negative or longer than its
// width, a date that cannot be read, or (Code128) a character outside printable ASCII.
// `why`, when given, is set to the reason a code is left out.
std::optional<QString> expandBarcode(const BarcodeItem &barcode, const TicketFields &fields,
                                     const TicketPlugin &plugin, QString *why = nullptr);

// The stop name a bar code is made to hold: the fare data allows far longer names, so a code that
// carries the name (QR Code only) is sized for this many characters; a longer name may leave it out.
inline constexpr int kDesignStopNameLength = 20;

// The contents a bar code's template can produce at their widest, for checking that the code fits its
// box: every number at each digit count its range allows (Code128 packs digits in pairs, so fewer
// digits can take more room), the date in both forms, the latest time, the stop name at
// kDesignStopNameLength characters and the longest company name.
std::vector<QString> widestBarcodeContents(const BarcodeItem &barcode, const TicketPlugin &plugin);

} // namespace core::plugin
