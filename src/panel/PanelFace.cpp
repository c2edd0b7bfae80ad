/*
 * Renders the embedded SVG drawing onto a white image, or returns a null image if the drawing
 * cannot be loaded.
 */
#include "panel/PanelFace.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered from the global namespace.
static void initPanelResources()
{
    Q_INIT_RESOURCE(panel_resources);
}

namespace panel {

QImage builtInPanelFace(qreal devicePixelRatio)
{
    // A static local is initialised once, even with several threads calling, so the resource is
    // registered a single time.
    static const bool registered = (initPanelResources(), true);
    Q_UNUSED(registered);

    QSvgRenderer renderer(QStringLiteral(":/panel/PanelFace.svg"));
    if (!renderer.isValid())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Sized in device pixels: a ratio of 1.5 gives 789 × 366.
    QImage image(kPanelFaceSize * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kPanelFaceSize)));
    return image;
}

} // namespace panel
