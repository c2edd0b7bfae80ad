#include "control_panel/ControlPanelLook.h"

#include "controls/DesignedNames.h"

#include <QLabel>
#include <QStringList>

namespace control_panel {

// The installed faces that stand in for the designed one are named directly: a face that is not
// installed costs the font system a search through every font for its fallbacks.
QFont vbFont(const QString &family, qreal points, bool bold)
{
    QFont font;
    const QStringList standIns = QFont::substitutes(family);
    font.setFamilies(standIns.isEmpty() ? QStringList{family} : standIns);
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                  const QColor &textColour, const QColor &background)
{
    auto *label = controls::named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, textColour);
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(p);
    return label;
}

void singleBorder(QLabel *label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    QPalette p = label->palette();
    p.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Light, kWhite);
    label->setPalette(p);
}

} // namespace control_panel
