#pragma once

#include <QString>
#include <QStringBuilder>
#include <QWidget>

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

} // namespace controls
