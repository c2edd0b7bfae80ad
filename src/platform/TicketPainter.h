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

// The size of the bar code of the content in modules (a linear code: its width, and 1), as the
// drawing lays it out; nullopt when the symbology cannot encode the content.
std::optional<QSize> barcodeModules(core::plugin::Symbology symbology, const QString &content);

// The plug-in at the path, read as K27 reads it: the format's rules (core::plugin) with the fit of its
// bar codes measured by this drawing, so that a code that could never print refuses the plug-in.
core::plugin::ParseResult readTicketPlugin(const QString &path);

} // namespace platform
