#include "control_panel/CommandButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace control_panel {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
}

void CommandButton::setColours(const QColor &background, const QColor &text)
{
    QPalette p = palette();
    if (background.isValid()) {
        p.setColor(QPalette::Button, background);
        p.setColor(QPalette::Disabled, QPalette::Button, background);
    }
    if (text.isValid()) {
        p.setColor(QPalette::Active, QPalette::ButtonText, text);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    }
    setPalette(p);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect textRect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown() || isChecked())
        textRect.translate(1, 1);  // pressed in, as the bevel is
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    const QRect needed = painter.fontMetrics().boundingRect(textRect, flags, text());
    // Too narrow even for one character a line: draw across the edges rather than clip it away.
    painter.drawText(needed.width() > textRect.width() ? rect() : textRect, flags, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace control_panel
