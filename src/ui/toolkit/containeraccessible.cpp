#include "ui/toolkit/containeraccessible.h"

#include "ui/toolkit/statusaccessible.h"
#include "ui/toolkit/statuslabel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A frame of its own class that holds no widget is drawn only.
bool IsBevel(const QWidget *widget)
{
    return widget->metaObject() == &QFrame::staticMetaObject
           && !widget->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// A window, or a widget that holds others or cannot have the focus; a
// drawn control of its own (a colour swatch, a spin button) is left as Qt
// has it.
bool IsContainer(const QWidget *widget)
{
    return widget->isWindow() || widget->focusPolicy() == Qt::NoFocus
           || widget->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// The parts Qt makes inside a control without a name of their own: a
// combo box's list and its text field, a scroll area's bars. Named when a
// screen reader first meets the control, from the control's own name.
void NameInnerParts(QWidget *widget)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // A combo box met while it is being made has no name yet.
        const QString name = combo->accessibleName();
        if (combo->view() && combo->view()->accessibleName().isEmpty())
            combo->view()->setAccessibleName(name.isEmpty() ? QStringLiteral("Choices")
                                                            : name + QStringLiteral(" choices"));
        if (combo->lineEdit() && combo->lineEdit()->accessibleName().isEmpty())
            combo->lineEdit()->setAccessibleName(name.isEmpty() ? QStringLiteral("Text") : name);
        return;
    }
    // A notebook's stack of pages, Qt's own "layered pane".
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        auto *stack = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (stack && stack->accessibleName().isEmpty())
            stack->setAccessibleName(tabs->accessibleName().isEmpty() ? QStringLiteral("Pages")
                                                                      : tabs->accessibleName());
        return;
    }
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        if (area->horizontalScrollBar()->accessibleName().isEmpty())
            area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Horizontal scroll bar"));
        if (area->verticalScrollBar()->accessibleName().isEmpty())
            area->verticalScrollBar()->setAccessibleName(QStringLiteral("Vertical scroll bar"));
    }
}

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    NameInnerParts(widget);
    // Asked for the most derived class first: "QWidget" and "QFrame" reach
    // here only for what no other interface claimed.
    if (className == QLatin1StringView("StatusLabel"))
        return new StatusAccessible(static_cast<StatusLabel *>(widget));
    if (className == QLatin1StringView("QWidget") && IsContainer(widget))
        return new ContainerAccessible(widget);
    if (className == QLatin1StringView("QFrame")
        && widget->metaObject() == &QFrame::staticMetaObject)
        return new ContainerAccessible(widget);
    return nullptr;
}

// What a container of Qt's own, or a page of a notebook, is called when
// the program has not named it; else empty.
QString GivenName(const QWidget *widget)
{
    // The parts of a scroll area: the pane shown is called as the area.
    const QString part = widget->objectName();
    if (part == QLatin1StringView("qt_scrollarea_viewport")) {
        QAccessibleInterface *area = QAccessible::queryAccessibleInterface(widget->parentWidget());
        return area ? area->text(QAccessible::Name) : QString();
    }
    if (part == QLatin1StringView("qt_scrollarea_hcontainer"))
        return QStringLiteral("Horizontal scroll bar");
    if (part == QLatin1StringView("qt_scrollarea_vcontainer"))
        return QStringLiteral("Vertical scroll bar");

    const auto *stack = qobject_cast<const QStackedWidget *>(widget->parentWidget());
    const auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return {};
    const int index = tabs->indexOf(const_cast<QWidget *>(widget));
    return index < 0 ? QString() : tabs->tabText(index).remove(QLatin1Char('&'));
}

} // namespace

ContainerAccessible::ContainerAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

QAccessible::Role ContainerAccessible::role() const
{
    // Asked each time: a widget made without a parent, and asked for then,
    // becomes a pane once it is put in its place.
    if (widget()->isWindow())
        return QAccessible::Window;
    return IsBevel(widget()) ? QAccessible::Separator : QAccessible::Grouping;
}

QString ContainerAccessible::text(QAccessible::Text t) const
{
    // Not the title of the group around it, as Qt would have it.
    if (t == QAccessible::Name && role() == QAccessible::Separator)
        return {};
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && !widget()->isWindow()) {
        if (const QString given = GivenName(widget()); !given.isEmpty())
            return given;
    }
    return QAccessibleWidget::text(t);
}

void ContainerAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
