#pragma once

#include <QColor>
#include <QGroupBox>

// A frame as the control panel draws them: a filled background, an etched border whose top runs
// through the middle of the caption, and the caption on the background at the top left. A double
// click on the frame's own surface (not on a control inside it) raises doubleClicked.
namespace control_panel {

class CaptionFrame : public QGroupBox {
    Q_OBJECT

public:
    CaptionFrame(const QString &caption, const QColor &background, const QColor &text,
                 QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace control_panel
