/*
 * Gives accessibility clients a list item for each screen the view draws, though no widget stands
 * behind it. Qt asks the factory for an interface when it meets a WorkspaceView, and the list
 * makes an item the first time a client or the view asks for that screen. Items are registered
 * with Qt and remembered by monitor address, so a screen keeps one item while it stays shown. The
 * view decides which addresses are still good: both the list and the items ask it before a monitor
 * is read.
 */
#include "ui/wall/workspaceaccessible.h"

#include "core/wall/wall.h"
#include "ui/wall/workspaceview.h"

#include <QPointer>

#include <algorithm>

namespace {

// One screen on the workspace. It holds the monitor's address only while
// the view still shows that monitor, and asks the view before it reads it.
class ScreenAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ScreenAccessible(WorkspaceView *view, const Monitor *monitor) : m_view(view), m_monitor(monitor)
    {}

    // Worked out afresh at each call, so an item a client still holds turns invalid as soon as its
    // screen goes out of use or the view is destroyed.
    bool isValid() const override { return monitor() != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Pressed, the screen is chosen as a click on it would choose it.
        if (name == pressAction() && m_view) {
            // Only a signal is sent; the selection itself is left to whoever listens to the view.
            if (const Monitor *m = monitor())
                emit m_view->screenChosen(*m);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const Monitor *m = monitor();
        if (!m)
            return {};
        if (t == QAccessible::Name)
            return WorkspaceView::screenName(*m);
        if (t == QAccessible::Description)
            return QStringLiteral("Page Down and Page Up choose a screen; the arrow keys move"
                                  " the selected screens by the grid step");
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const Monitor *m = monitor();
        if (!m)
            return {};
        // A monitor's place is in the view's own coordinates, while clients expect the global ones
        // of the desktop. A monitor found here also means that m_view is not null.
        return QRect(m_view->mapToGlobal(QPoint(m->left, m->top)), QSize(m->width, m->height));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Monitor *m = monitor();
        if (!m) {
            // A client may still ask after the screen has gone; it is told so, and nothing of the
            // monitor is read.
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.selected = m->selected;
        s.movable = true;
        if (!m_view->isVisible())
            s.invisible = true;
        return s;
    }

private:
    // Every reader of the monitor goes through here. The QPointer turns null with the view, and
    // showsScreen() compares addresses without following them, so a stale m_monitor is never
    // dereferenced.
    const Monitor *monitor() const
    {
        return m_view && m_view->showsScreen(m_monitor) ? m_monitor : nullptr;
    }

    QPointer<WorkspaceView> m_view;
    const Monitor *m_monitor;
};

// Null leaves the object to Qt's other factories. The class name is matched as text, so renaming
// WorkspaceView without changing it here would lose the list and its items.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("WorkspaceView") && object && object->isWidgetType())
        return new WorkspaceAccessible(static_cast<WorkspaceView *>(object));
    return nullptr;
}

} // namespace

WorkspaceAccessible::WorkspaceAccessible(WorkspaceView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

// The items have no QObject whose end would make Qt drop them, so they are deleted here by their
// ids.
WorkspaceAccessible::~WorkspaceAccessible()
{
    for (const auto &[monitor, id] : m_screens)
        QAccessible::deleteAccessibleInterface(id);
}

void WorkspaceAccessible::installFactory()
{
    // A local static is initialised once, so the factory is installed a single time however many
    // views are built.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

WorkspaceView *WorkspaceAccessible::view() const
{
    return static_cast<WorkspaceView *>(widget());
}

// The map's keys may be addresses of monitors already gone; they are only compared, never read.
// The interface is deleted before its entry, which holds the only id kept for it.
void WorkspaceAccessible::prune() const
{
    for (auto it = m_screens.begin(); it != m_screens.end();) {
        if (view()->showsScreen(it->first)) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it->second);
        it = m_screens.erase(it);
    }
}

int WorkspaceAccessible::childCount() const
{
    return int(view()->screens().size());
}

// A null or unused monitor gets no item and leaves the map alone. Otherwise stale items go first,
// then the known item is returned or a new one is made.
QAccessibleInterface *WorkspaceAccessible::screenInterface(const Monitor *monitor) const
{
    if (!view()->showsScreen(monitor))
        return nullptr;
    prune();
    if (const auto known = m_screens.find(monitor); known != m_screens.end())
        return QAccessible::accessibleInterface(known->second);
    auto *screen = new ScreenAccessible(view(), monitor);
    // Registering hands the item to Qt, which owns it until deleteAccessibleInterface(); the map
    // keeps just the id.
    m_screens.emplace(monitor, QAccessible::registerAccessibleInterface(screen));
    return screen;
}

QAccessibleInterface *WorkspaceAccessible::child(int index) const
{
    const std::vector<const Monitor *> shown = view()->screens();
    if (index < 0 || index >= int(shown.size()))
        return nullptr;
    return screenInterface(shown[std::size_t(index)]);
}

// Looks without making items: a screen nobody has asked for has no interface that could equal the
// child. The index counts in the order of screens(), as child() does.
int WorkspaceAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const std::vector<const Monitor *> shown = view()->screens();
    for (int i = 0; i < int(shown.size()); ++i) {
        const auto known = m_screens.find(shown[std::size_t(i)]);
        if (known != m_screens.end() && QAccessible::accessibleInterface(known->second) == child)
            return i;
    }
    return -1;
}

// Over bare workspace monitorAt() finds nothing, and screenInterface() turns that null into no
// item.
QAccessibleInterface *WorkspaceAccessible::childAt(int x, int y) const
{
    return screenInterface(view()->monitorAt(view()->mapFromGlobal(QPoint(x, y))));
}
