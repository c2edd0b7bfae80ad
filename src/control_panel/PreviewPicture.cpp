/*
 * Keeps a drawing in an off-screen image and copies it to the widget on each paint, so a repaint
 * needs nothing from whoever drew it. Drawing goes into the image first and Refresh then brings it
 * to the screen; a size change carries the content over into a new image.
 */
#include "control_panel/PreviewPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace control_panel {

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    // Each paint fills the whole area, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::Cls()
{
    m_picture.fill(backColor());
    update();
}

void PreviewPicture::Refresh()
{
    repaint();
}

void PreviewPicture::setPictureSize(const QSize &size)
{
    resize(size);
    fitPicture();
}

void PreviewPicture::resizeEvent(QResizeEvent *)
{
    fitPicture();
}

// A hidden widget gets its resize event only when shown; the picture follows the size at once.
void PreviewPicture::fitPicture()
{
    if (m_picture.size() == size())
        return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(backColor());
    if (!m_picture.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_picture);
    }
    m_picture = grown;
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backColor());
    painter.drawImage(0, 0, m_picture);
}

void PreviewPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT contextRequested(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace control_panel
