#pragma once

#include <QString>
#include <QStringBuilder>
#include <QWidget>

#include <initializer_list>

// Controls keep their designed names ("Degit(12)", "Text2(0)"), which tools and screen readers find
// them by.
namespace controls {

inline QString designedName(const char16_t *name, int index)
{
    return QString::fromUtf16(name) % u'(' % QString::number(index) % u')';
}

// The designed name as object name and accessible description; the caption stays the accessible name.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    widget->setAccessibleDescription(name);
    return widget;
}

// Tab goes through the controls of `window` named in `rows` (the rows of the layout, each read left to
// right) one after the other, from where the first of them stands in the window's order; the controls
// not named keep their places.
inline void chainTabStops(QWidget *window, std::initializer_list<std::initializer_list<QStringView>> rows)
{
    QWidget *previous = nullptr;
    for (const auto &row : rows)
        for (const QStringView name : row) {
            QWidget *next = window->findChild<QWidget *>(name.toString());
            Q_ASSERT_X(next, "chainTabStops", "a control of that name");
            if (previous && next)
                QWidget::setTabOrder(previous, next);
            previous = next;
        }
}

} // namespace controls
