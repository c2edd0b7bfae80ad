#include "platform/TicketPainter.h"

#include "platform/BarcodeModule.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace plg = core::plugin;

namespace platform {

namespace {

QColor colourOf(plg::Rgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

Qt::Alignment alignmentOf(const plg::TextItem &t)
{
    const Qt::Alignment h = t.align == plg::HAlign::Left     ? Qt::AlignLeft
                            : t.align == plg::HAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
    const Qt::Alignment v = t.valign == plg::VAlign::Top      ? Qt::AlignTop
                            : t.valign == plg::VAlign::Middle ? Qt::AlignVCenter
                                                              : Qt::AlignBottom;
    return h | v;
}

// A text of thousands of characters would be laid out whole at every drawing, though a ticket line
// shows only a few dozen: beyond this many only the part the alignment brings into the box is
// drawn. Names of normal length are drawn as they are.
constexpr qsizetype kMostCharactersDrawn = 1024;

QString drawnPart(const QString &text, const plg::TextItem &t)
{
    if (text.size() <= kMostCharactersDrawn)
        return text;
    qsizetype from = 0;
    if (!t.shrink && t.align == plg::HAlign::Right)
        from = text.size() - kMostCharactersDrawn;
    else if (!t.shrink && t.align == plg::HAlign::Center)
        from = (text.size() - kMostCharactersDrawn) / 2;
    if (from > 0 && text[from].isLowSurrogate())
        ++from;
    qsizetype count = std::min(kMostCharactersDrawn, text.size() - from);
    if (count > 0 && text[from + count - 1].isHighSurrogate())
        --count;
    return text.mid(from, count);
}

void drawText(QPainter &p, const plg::TextItem &t, const QString &whole)
{
    const QString text = drawnPart(whole, t);
    QFont font(t.font);
    font.setPixelSize(t.size);
    font.setWeight(QFont::Weight(t.weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(colourOf(t.color));
    QRectF box = t.rect;
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    p.save();
    p.setClipRect(t.rect);
    // A long stop name is squeezed to the box, as ticket printers condense it, rather than cut.
    if (t.shrink && advance > box.width()) {
        p.translate(box.left(), 0);
        p.scale(box.width() / advance, 1);
        box = QRectF(0, box.top(), advance, box.height());
    }
    p.drawText(box, int(alignmentOf(t)) | Qt::TextSingleLine, text);
    p.restore();
}

void drawLine(QPainter &p, const plg::LineItem &l)
{
    QPen pen(colourOf(l.color), l.width, l.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(l.line);
}

void drawBox(QPainter &p, const plg::BoxItem &b)
{
    // The outline lies inside the box, so a box never paints beyond what the document placed.
    const qreal inset = b.lineWidth / 2.0;
    const QRectF r = QRectF(b.rect).adjusted(inset, inset, -inset, -inset);
    p.setPen(b.lineWidth > 0 ? QPen(colourOf(b.color), b.lineWidth) : QPen(Qt::NoPen));
    p.setBrush(b.fill ? QBrush(colourOf(*b.fill)) : QBrush(Qt::NoBrush));
    if (b.radius > 0)
        p.drawRoundedRect(r, b.radius, b.radius);
    else
        p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

// The code's modules, from the bar code module; an empty matrix when it cannot be loaded or the
// symbology cannot encode the content.
BarcodeMatrix encodeBarcode(plg::Symbology symbology, const QString &content, QSize size)
{
    const BarcodeModule *module = barcodeModule();
    return module ? module->write(symbology, content, size) : BarcodeMatrix{};
}

void drawBarcode(QPainter &p, const plg::BarcodeItem &b, const QString &content)
{
    // Modules of whole device pixels: on a device scaled by 1.25 a code drawn in ticket pixels would
    // mix bars of two and three pixels, which scanners misread.
    const QTransform &t = p.transform();
    const bool plainScale = t.type() <= QTransform::TxScale && qFuzzyCompare(t.m11(), t.m22());
    const qreal scale = plainScale && p.device() ? p.device()->devicePixelRatioF() * t.m11() : 1.0;
    std::optional<QImage> image;
    if (scale > 1.0) {
        image = renderBarcode(b.symbology, content, (QSizeF(b.rect.size()) * scale).toSize(), b.color);
        if (image)
            image->setDevicePixelRatio(scale);
    }
    if (!image)
        image = renderBarcode(b.symbology, content, b.rect.size(), b.color);
    if (!image)
        return;
    // Centred in its box, on the device's pixel grid: scaling would blur the bars.
    const QSizeF size = image->deviceIndependentSize();
    const QPointF centre(b.rect.left() + (b.rect.width() - size.width()) / 2,
                         b.rect.top() + (b.rect.height() - size.height()) / 2);
    const qreal s = image->devicePixelRatio();
    p.drawImage(QPointF(std::floor(centre.x() * s) / s, std::floor(centre.y() * s) / s), *image);
}

} // namespace

std::optional<QImage> renderBarcode(plg::Symbology symbology, const QString &content, QSize size,
                                    plg::Rgb colour)
{
    const BarcodeMatrix matrix = encodeBarcode(symbology, content, size);
    if (matrix.width <= 0 || matrix.height <= 0 || matrix.width > size.width() ||
        matrix.height > size.height())
        return std::nullopt;
    QImage image(matrix.width, matrix.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb ink = 0xFF000000u | colour;
    for (int y = 0; y < matrix.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < matrix.width; ++x)
            if (matrix.get(x, y))
                line[x] = ink;
    }
    return image;
}

std::optional<QSize> barcodeModules(plg::Symbology symbology, const QString &content)
{
    // Asked for the smallest size, the writer gives one pixel per module.
    const BarcodeMatrix matrix = encodeBarcode(symbology, content, QSize(1, 1));
    if (matrix.width <= 0 || matrix.height <= 0)
        return std::nullopt;
    return QSize(matrix.width, symbology == plg::Symbology::QRCode ? matrix.height : 1);
}

plg::ParseResult readTicketPlugin(const QString &path)
{
    return plg::readTicketPluginFile(path, barcodeModules);
}

void drawTicket(QPainter &painter, const plg::TicketPlugin &plugin, const plg::TicketFields &fields)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRect(0, 0, plugin.info.PrevWidth, plugin.info.PrevHeight), colourOf(plugin.background));
    for (const plg::TicketItem &item : plugin.items) {
        if (const auto *t = std::get_if<plg::TextItem>(&item)) {
            drawText(painter, *t, plg::expandText(t->text, fields, plugin));
        } else if (const auto *l = std::get_if<plg::LineItem>(&item)) {
            drawLine(painter, *l);
        } else if (const auto *b = std::get_if<plg::BoxItem>(&item)) {
            drawBox(painter, *b);
        } else if (const auto *c = std::get_if<plg::BarcodeItem>(&item)) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            if (const auto content = plg::expandBarcode(*c, fields, plugin))
                drawBarcode(painter, *c, *content);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
    }
    painter.restore();
}

} // namespace platform
