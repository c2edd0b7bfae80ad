#include "control_panel/DigitList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace control_panel {

DigitList::DigitList(QWidget *parent) : QListWidget(parent)
{
    for (int digit = 0; digit <= 9; ++digit)
        addItem(QString::number(digit));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The lists overlap, so a scroll bar would cover the next list's digit: the wheel and the
    // arrow keys move through the items instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCurrentRow(-1);
    clearSelection();
    // The selection stays visible when another list has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

QString DigitList::selectedDigit() const
{
    const QList<QListWidgetItem *> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void DigitList::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    // One item fills the view, so the item in view is always a whole digit.
    const QSize cell(viewport()->width(), viewport()->height());
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(cell);
}

void DigitList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        Q_EMIT Click();
}

void DigitList::keyPressEvent(QKeyEvent *event)
{
    const QString before = selectedDigit();
    QListWidget::keyPressEvent(event);
    if (selectedDigit() != before)
        Q_EMIT Click();
}

void DigitList::wheelEvent(QWheelEvent *event)
{
    // One item per notch: with one row in view a faster scroll skips digits unseen.
    const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0) {
        QListWidget::wheelEvent(event);
        return;
    }
    verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

} // namespace control_panel
