#pragma once

#include <QPainter>
#include <QPointF>
#include <QTransform>

#include <cmath>

namespace controls {

// The logical point nearest to `logical` that falls on a whole pixel of the painter's device. A child
// widget at 59 logical pixels stands at 88.5 device pixels at 150 %: what it draws from there would
// fall between pixels.
inline QPointF onDevicePixel(const QPainter &painter, QPointF logical)
{
    const QTransform toDevice = painter.deviceTransform();
    const QPointF device = toDevice.map(logical);
    return toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

} // namespace controls
