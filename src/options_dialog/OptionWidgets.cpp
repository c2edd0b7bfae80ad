/*
 * Draws the dialog's special buttons and labels and tells assistive tools what the drawing alone
 * would not. The button classes let the style paint the frame from an option whose text was
 * cleared, then add their own colour, wrapped caption or cross on top. WrapRadioButton measures
 * its wrapped text in textRect, which both its size calculation and its painting use, so the
 * reserved height and the drawn text agree. The first PushOption created also registers the
 * accessibility factory that serves all later ones.
 */
#include "options_dialog/OptionWidgets.h"
#include "platform/BgrColour.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace settings {

ColourButton::ColourButton(QWidget *parent) : QPushButton(parent)
{
}

// The name is padded to eight upper-case digits, so a value of 0xff reads as "0x000000FF".
void ColourButton::setColour(core::Colour colour)
{
    m_colour = colour;
    // Accessibility tools read the colour as the button's name: it has no caption.
    setAccessibleName(QStringLiteral("0x") + QString::number(colour, 16).rightJustified(8, u'0').toUpper());
    update();
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect face =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
    QColor colour = platform::toQColor(m_colour);
    // A disabled button keeps its hue but has a third of the saturation and a brightness moved two
    // thirds of the way to 192: 255 becomes 213 and 0 becomes 128.
    if (!isEnabled())
        colour = QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation() / 3, (colour.value() + 2 * 192) / 3);
    p.fillRect(face, colour);
}

namespace {

// An option button, whatever it is drawn as: assistive tools see a radio button that says whether it
// is chosen and is chosen by its action, not the check box the toolkit makes of a checkable button.
class PushOptionAccessible : public QAccessibleWidget {
public:
    explicit PushOptionAccessible(PushOption *button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; otherwise the caption serves, without its
        // mnemonic ampersands.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(u'&');
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Press and toggle both go through click(), so signals and the button group react as they
        // do to the mouse. In an exclusive group, toggling the chosen button leaves it chosen.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *pushOptionAccessible(const QString &, QObject *object)
{
    // Returning null for other objects lets Qt go on to its other factories.
    if (auto *button = qobject_cast<PushOption *>(object))
        return new PushOptionAccessible(button);
    return nullptr;
}

} // namespace

PushOption::PushOption(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // The static initialiser runs once, with the first PushOption, so the factory is not installed
    // again for each button.
    static const bool factoryInstalled = (QAccessible::installFactory(pushOptionAccessible), true);
    Q_UNUSED(factoryInstalled);
    setCheckable(true);
    setAutoExclusive(false); // the page's QButtonGroup keeps one selected
}

void PushOption::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The caption is taken out of the option so that the style draws only the button; it is then
    // drawn separately with word wrap.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = rect().adjusted(4, 2, -4, -2);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

WrapRadioButton::WrapRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    // Without the height-for-width flag a layout would not ask heightForWidth and could cut off
    // the wrapped lines.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrapRadioButton::textRect(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this) +
                          style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    // With an indicator of 13 and a spacing of 6, a width of 200 leaves 179 for the text. The
    // lower limit of 1 keeps the rectangle valid in a very narrow widget, and the height of 10000
    // leaves the line count free.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - indicator - 2), 10000),
                                                    Qt::TextWordWrap | Qt::AlignLeft, text());
    return QRect(indicator, 0, bounds.width(), bounds.height());
}

QSize WrapRadioButton::sizeHint() const
{
    const QSize single = QRadioButton::sizeHint();
    // Uses the current width once there is one, since the wrapping depends on it, and the one-line
    // width before that.
    return QSize(single.width(),
                 std::max(single.height(), heightForWidth(width() > 0 ? width() : single.width())));
}

int WrapRadioButton::heightForWidth(int width) const
{
    return textRect(width).height() + 2;
}

bool WrapRadioButton::hitButton(const QPoint &pos) const
{
    // The whole rectangle takes clicks, so the later lines of a wrapped caption select the button
    // too.
    return rect().contains(pos);
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int lineHeight = fontMetrics().height();
    const int indicatorSize = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    QStyleOptionButton indicator = option;
    // Centres the indicator on the first text line, not on the whole widget: a line height of 20
    // and an indicator of 13 put it at 3. An indicator taller than the line starts at 0.
    indicator.rect =
        QRect(0, std::max(0, (lineHeight - indicatorSize) / 2),
              style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this), indicatorSize);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
    const QRect text = textRect(width());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // This area is slightly wider than the one textRect measured with, so the text does not wrap
    // earlier than the reserved height assumed.
    p.drawText(QRect(text.left(), 0, width() - text.left(), height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, this->text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text.adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

PitchLabel::PitchLabel(const QString &text, int pitch, QWidget *parent) : QLabel(text, parent), m_pitch(pitch)
{
}

void PitchLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Lines break only at the newlines in the text, and line i starts at i * m_pitch whatever the
    // font's own spacing: with a pitch of 18 the third line starts at 36.
    const QStringList lines = text().split(u'\n');
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(0, i * m_pitch, width(), m_pitch), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

CrossButton::CrossButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

void CrossButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    // A 30 by 24 button gives a side of 8, so the strokes reach 4 pixels from the centre. Integer
    // division rounds toward zero on both signs, which keeps the cross symmetric for odd sides.
    const int side = std::min(width(), height()) / 3;
    const QPoint centre = rect().center();
    QPen pen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), 1.6);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawLine(centre + QPoint(-side / 2, -side / 2), centre + QPoint(side / 2, side / 2));
    p.drawLine(centre + QPoint(-side / 2, side / 2), centre + QPoint(side / 2, -side / 2));
}

} // namespace settings
