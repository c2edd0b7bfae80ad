#pragma once

#include "core/plugin/TicketFields.h"
#include "core/plugin/TicketPlugin.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace platform {

// Draws a plug-in's ticket for one stop at the painter's origin: the background over
// PrevWidth × PrevHeight, then the items in their order.
void drawTicket(QPainter &painter, const core::plugin::TicketPlugin &plugin,
                const core::plugin::TicketFields &fields);

// The bar code's modules, one pixel per module, fitted into `size` (set modules in `colour`, the rest
// transparent); nullopt when the content cannot be encoded or does not fit.
std::optional<QImage> renderBarcode(core::plugin::Symbology symbology, const QString &content, QSize size,
                                    core::plugin::Rgb colour);

// The smallest module a scanner reads off the ticket, in ticket pixels (0.26 mm at 96 dots per inch).
inline constexpr int kMinModulePixels = 1;

// Why bar codes of a parsed plug-in can never be printed whole: for each bar-code item whose widest
// contents (core::plugin::widestBarcodeContents) do not fit its box at kMinModulePixels, one line
// naming the item, what it needs and what it has.
// `numbers`, when given, are the items' numbers in the document (ParseResult::partialNumbers).
QStringList barcodeFitProblems(const core::plugin::TicketPlugin &plugin,
                               const std::vector<int> &numbers = {});

// The plug-in at the path, read as K27 reads it: the format's rules (core::plugin) and then the fit of
// its bar codes, so that a code that could never print refuses the plug-in when it is chosen.
core::plugin::ParseResult readTicketPlugin(const QString &path);

}  // namespace platform
