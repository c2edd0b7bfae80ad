#pragma once

#include "core/plugin/TicketFields.h"
#include "core/plugin/TicketPlugin.h"

#include <QImage>
#include <QString>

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

}  // namespace platform
