#pragma once

#include <QAccessible>
#include <QWidget>

// A window's title as the desktop and a screen reader get it: Qt's [*]
// replaced by the mark of unsaved work, or by nothing.
inline QString ShownTitle(QWidget *window)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(no accessible interface)");
}
