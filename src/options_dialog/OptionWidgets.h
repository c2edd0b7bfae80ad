#pragma once

#include "core/options/Options.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Small widgets of the options dialog.
namespace settings {

// A colour button: a push button whose back colour is the option's value.
class ColourButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColourButton(QWidget *parent = nullptr);
    core::Colour colour() const { return m_colour; }
    void setColour(core::Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    core::Colour m_colour = 0;
};

// An option button drawn as a push button (the page buttons, the sound frame buttons); the caption
// wraps inside the button.
class PushOption : public QPushButton {
    Q_OBJECT

public:
    explicit PushOption(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Option and check buttons whose long captions wrap onto further lines within their width.
class WrapRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit WrapRadioButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect textRect(int width) const;
};

// A label of several lines set at a fixed pitch, so that lists laid over its blanks line up with
// the rows beside it.
class PitchLabel : public QLabel {
    Q_OBJECT

public:
    PitchLabel(const QString &text, int pitch, QWidget *parent = nullptr);
    int pitch() const { return m_pitch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_pitch;
};

// The clear button of the plug-in path: its caption "r" is a cross in the symbol font, drawn here.
class CrossButton : public QPushButton {
    Q_OBJECT

public:
    explicit CrossButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace settings
