#pragma once

#include <QColor>
#include <QPushButton>

// A push button as the control panel draws them: a classic raised button in its own background and
// text colours, with a caption that wraps onto a second line when the button is too narrow for it
// ("データ" over "戻し").
// Check boxes and option buttons drawn as push buttons are checkable CommandButtons.
namespace control_panel {

class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

    void setColours(const QColor &background, const QColor &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace control_panel
