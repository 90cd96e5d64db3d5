/*
 * Gives the drawn screens of a SimulatedWallView a place in Qt's accessibility tree, as items
 * under the list that stands for the view. The list makes an item when a screen is first asked for
 * by index or by point, registers it with Qt and keeps the id under address and output, so later
 * calls return the same object. Items store no text or geometry but read them from the view at
 * each call. Entries whose screen is no longer shown are pruned before an item is handed out and
 * before a name change is announced.
 */
#include "ui/simulator/simulatedwallaccessible.h"

#include <QPointer>

namespace {

// No QObject stands behind an item, so it does not go with the view by itself. The QPointer turns
// null when the view is destroyed, and the methods that need the view test for that first.
class ScreenAccessible : public QAccessibleInterface
{
public:
    ScreenAccessible(SimulatedWallView *view, SimulatedWallView::Screen screen)
        : m_view(view), m_screen(screen)
    {}

    bool isValid() const override { return m_view && m_view->showsScreen(m_screen); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_view->screenName(m_screen);
        if (t == QAccessible::Description)
            return m_view->splitterSummary(m_screen.address);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_view->screenRect(m_screen);
        return {m_view->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A client may still hold an item whose screen has gone, until the next prune; it then
        // reads as invalid.
        if (!isValid())
            s.invalid = true;
        else if (!m_view->isVisible())
            s.invisible = true;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<SimulatedWallView> m_view;
    SimulatedWallView::Screen m_screen;
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt tries the object's class name and then those of its base classes; null leaves the object
    // to other factories.
    if (className == QLatin1StringView("SimulatedWallView") && object && object->isWidgetType())
        return new SimulatedWallAccessible(static_cast<SimulatedWallView *>(object));
    return nullptr;
}

} // namespace

SimulatedWallAccessible::SimulatedWallAccessible(SimulatedWallView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

SimulatedWallAccessible::~SimulatedWallAccessible()
{
    // Qt's registry owns the registered items, so they are deleted through it by id.
    for (const auto &entry : m_screens)
        QAccessible::deleteAccessibleInterface(entry.second);
}

void SimulatedWallAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

SimulatedWallView *SimulatedWallAccessible::view() const
{
    return static_cast<SimulatedWallView *>(widget());
}

void SimulatedWallAccessible::prune() const
{
    for (auto it = m_screens.begin(); it != m_screens.end();) {
        if (view()->showsScreen({it->first.first, it->first.second})) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it->second);
        it = m_screens.erase(it);
    }
}

QAccessibleInterface *
SimulatedWallAccessible::screenInterface(const SimulatedWallView::Screen &screen) const
{
    if (!view()->showsScreen(screen))
        return nullptr;
    // The wanted screen passed the test above, so pruning cannot remove the entry looked up next.
    prune();
    const std::pair<int, int> key{screen.address, screen.output};
    if (const auto known = m_screens.find(key); known != m_screens.end())
        return QAccessible::accessibleInterface(known->second);
    auto *item = new ScreenAccessible(view(), screen);
    m_screens.emplace(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

int SimulatedWallAccessible::childCount() const
{
    return int(view()->screens().size());
}

QAccessibleInterface *SimulatedWallAccessible::child(int index) const
{
    const auto all = view()->screens();
    if (index < 0 || index >= int(all.size()))
        return nullptr;
    return screenInterface(all[std::size_t(index)]);
}

int SimulatedWallAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The index is the place in the view's current screens(): with two columns, output 4 of the
    // first splitter has index 2, after outputs 0 and 1. No item is made here, so an unknown
    // interface gives -1.
    const auto all = view()->screens();
    for (int i = 0; i < int(all.size()); ++i) {
        const auto known
            = m_screens.find({all[std::size_t(i)].address, all[std::size_t(i)].output});
        if (known != m_screens.end() && QAccessible::accessibleInterface(known->second) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *SimulatedWallAccessible::childAt(int x, int y) const
{
    const SimulatedWallView::Screen s = view()->screenAt(view()->mapFromGlobal(QPoint(x, y)));
    return s.address < 0 ? nullptr : screenInterface(s);
}

void SimulatedWallAccessible::announce(int address)
{
    // Pruning first keeps events from going out for screens that a smaller columns setting has
    // removed. Screens without an item need no event.
    prune();
    for (const auto &[key, id] : m_screens) {
        if (key.first != address)
            continue;
        QAccessibleEvent event(QAccessible::accessibleInterface(id), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
