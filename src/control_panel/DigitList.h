#pragma once

#include <QListWidget>

// A digit list of the list entry: the items "0" … "9", none selected at first, one row in view.
// Click is raised whenever the operator picks an item, by mouse (also the item already selected)
// or by keyboard, as a list box's click event is.
namespace control_panel {

class DigitList : public QListWidget {
    Q_OBJECT

public:
    explicit DigitList(QWidget *parent = nullptr);

    // The selected item's text, empty when nothing is selected.
    QString selectedDigit() const;

Q_SIGNALS:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace control_panel
