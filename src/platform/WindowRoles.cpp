#include "platform/WindowRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace platform {

namespace {

QAccessibleInterface *windowRole(const QString &, QObject *object)
{
    // QWidget and its direct subclasses only: dialogs, menus and tool tips have roles of their own.
    const QMetaObject *meta = object->metaObject();
    if (!object->isWidgetType() ||
        (meta != &QWidget::staticMetaObject && meta->superClass() != &QWidget::staticMetaObject))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

} // namespace

void installWindowRoles()
{
    static const bool installed = (QAccessible::installFactory(windowRole), true);
    Q_UNUSED(installed);
}

} // namespace platform
