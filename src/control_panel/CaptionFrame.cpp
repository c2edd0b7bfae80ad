#include "control_panel/CaptionFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace control_panel {

namespace {
constexpr int kCaptionLeft = 6; // px from the left edge to the caption
constexpr int kCaptionPad = 2;  // background kept clear on each side of the caption
} // namespace

CaptionFrame::CaptionFrame(const QString &caption, const QColor &background, const QColor &text,
                           QWidget *parent)
    : QGroupBox(caption, parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
    setAutoFillBackground(true);
    setFlat(true);
}

void CaptionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics fm = fontMetrics();
    const int lineY = fm.height() / 2;
    const QRect r = rect();

    // Etched border: a dark line with a light one beside it.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(QRect(r.left(), r.top() + lineY, r.width() - 2, r.height() - lineY - 2));
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawRect(QRect(r.left() + 1, r.top() + lineY + 1, r.width() - 2, r.height() - lineY - 2));

    const QString caption = title();
    if (caption.isEmpty())
        return;
    const int w = fm.horizontalAdvance(caption);
    painter.fillRect(QRect(kCaptionLeft - kCaptionPad, 0, w + 2 * kCaptionPad, fm.height()),
                     palette().window());
    const QRect textRect(kCaptionLeft, 0, w, fm.height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(textRect, flags, caption);
        return;
    }
    // Engraved, as a disabled caption is: it stays readable on a grey frame.
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawText(textRect.translated(1, 1), flags, caption);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawText(textRect, flags, caption);
}

void CaptionFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click that reaches the frame from a label inside it is not on the frame's surface.
    if (childAt(event->position().toPoint()) == nullptr && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT doubleClicked();
        return;
    }
    QGroupBox::mouseDoubleClickEvent(event);
}

} // namespace control_panel
