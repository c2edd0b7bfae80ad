#include "control_panel/CommandButton.h"

#include <QPainter>

namespace control_panel {

namespace {

const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kLight(0xE0, 0xE0, 0xE0);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x00, 0x00, 0x00);

void frame(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setColours(QColor(0xC0, 0xC0, 0xC0), QColor(0, 0, 0));
}

void CommandButton::setColours(const QColor &background, const QColor &text)
{
    QPalette p = palette();
    if (background.isValid())
        p.setColor(QPalette::Button, background);
    if (text.isValid()) {
        p.setColor(QPalette::Active, QPalette::ButtonText, text);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    }
    setPalette(p);
}

// The classic three-dimensional button, filled with its own colour: raised, pressed (a dark frame),
// or held in when a check box or option button drawn as a button is ticked.
void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette().color(QPalette::Button));

    const bool pressed = isDown();
    const bool heldIn = isChecked() && !pressed;
    if (pressed) {
        p.setPen(kDarkShadow);
        p.drawRect(r);
        p.setPen(kShadow);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    } else if (heldIn) {
        frame(p, r, kShadow, kHighlight);
        frame(p, r.adjusted(1, 1, -1, -1), kDarkShadow, kLight);
    } else {
        frame(p, r, kHighlight, kDarkShadow);
        frame(p, r.adjusted(1, 1, -1, -1), kLight, kShadow);
    }

    QRect textRect = rect().adjusted(2, 2, -2, -2);
    if (pressed || heldIn)
        textRect.translate(1, 1);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    // Too narrow even for one character a line: draw across the edges rather than clip it away.
    if (p.fontMetrics().boundingRect(textRect, flags, text()).width() > textRect.width())
        textRect = rect();
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(textRect, flags, text());
    } else {
        // Engraved, as a disabled caption is.
        p.setPen(kHighlight);
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(kShadow);
        p.drawText(textRect, flags, text());
    }

    if (hasFocus()) {
        QPen dotted(kDarkShadow, 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace control_panel
