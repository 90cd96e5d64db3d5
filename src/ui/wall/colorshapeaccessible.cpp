/*
 * Makes the colour swatch pressable through the accessibility tree: the factory wraps a
 * ColorShape, and its press action is turned into the widget's own pressed signal, so the slots
 * that serve the mouse serve this too.
 */
#include "ui/wall/colorshapeaccessible.h"

#include "ui/wall/propertiespanel.h"

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("ColorShape") && object && object->isWidgetType())
        return new ColorShapeAccessible(static_cast<ColorShape *>(object));
    return nullptr;
}

} // namespace

ColorShapeAccessible::ColorShapeAccessible(ColorShape *shape)
    : QAccessibleWidget(shape, QAccessible::Button)
{}

QStringList ColorShapeAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ColorShapeAccessible::doAction(const QString &actionName)
{
    // Sent as a left press without modifiers; other actions, such as setting the focus, are left
    // to the base class.
    if (actionName == pressAction())
        emit static_cast<ColorShape *>(widget())->pressed(Qt::LeftButton, Qt::NoModifier);
    else
        QAccessibleWidget::doAction(actionName);
}

void ColorShapeAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
