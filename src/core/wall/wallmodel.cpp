/*
 * Holds the list of walls and changes their state and that of their monitors, with signals telling
 * listeners what became different. Most setters return early when nothing would change. The load
 * and replace methods raise m_quiet around a batch, so the methods they call change state
 * silently, and one devicesChanged and one currentWallChanged follow at the end. The notice that a
 * wall is about to go ignores m_quiet, so that listeners can still drop their pointers before the
 * memory is freed.
 */
#include "core/wall/wallmodel.h"

#include <algorithm>

namespace {

bool validOutput(int n)
{
    return n >= 0 && n <= 15;
}

// Derives the address and all that depends on it from the list index: index 2 gives address 2, top
// 32 and caption "003". It must run again for a wall whose index shifts.
void placeInList(Device &wall, std::size_t index)
{
    wall.address = qint16(index);
    wall.top = 16 * wall.address;
    wall.captionTop = wall.top;
    wall.caption = DeviceNumberText(wall.address);
}

} // namespace

QString DeviceNumberText(int address)
{
    // Pads to three digits with zeros, so address 9 reads "010"; address 255 gives "256".
    return QStringLiteral("%1").arg(address + 1, 3, 10, QLatin1Char('0'));
}

WallModel::WallModel(QObject *parent) : QObject(parent) {}

WallModel::~WallModel() = default;

Device *WallModel::createWall()
{
    if (count() >= MaxDevices)
        return nullptr;
    auto created = std::make_unique<Device>();
    Device &wall = *created;
    for (MonitorRow &row : wall.rows) {
        row.verticalPosition = 0;
        row.verticalZoom = 0x8000;
        for (Monitor *m : row.monitors) {
            m->horizontalPosition = 0;
            m->horizontalZoom = 0x8000;
            m->picture = Picture::Normal;
            m->width = 32;
            m->height = 24;
            m->inUse = false;
            // New monitors stack in creation order, above everything before them.
            m->z = ++m_zCounter;
        }
    }
    m_devices.push_back(std::move(created));
    // The wall is in the list by now, so its index is the size less one. The reference is still
    // good because the list took over the pointer, not a copy of the wall.
    placeInList(wall, m_devices.size() - 1);
    if (!quiet())
        emit devicesChanged();
    return &wall;
}

void WallModel::setWallPicture(Device &wall, Picture picture)
{
    if (wall.picture == picture)
        return;
    wall.picture = picture;
    if (!quiet())
        emit wallPictureChanged(&wall);
}

void WallModel::setCurrentWall(Device &wall)
{
    Device *old = m_current;
    // The deselection also runs when the wall is already current, but its panel then keeps its
    // picture, so no needless change to normal and back is announced.
    if (old) {
        deselectAllOutputs(*old);
        if (old != &wall)
            setWallPicture(*old, Picture::Normal);
    }
    m_current = &wall;
    setWallPicture(wall, Picture::Selected);
    if (old != &wall && !quiet())
        emit currentWallChanged(&wall);
}

// Does not touch m_current, so a caller must first point it at a wall that stays. Each notice goes
// out before the first wall is erased, so listeners still find the whole list intact.
void WallModel::destroyWalls(std::size_t from)
{
    if (from >= m_devices.size())
        return;
    for (std::size_t i = from; i < m_devices.size(); ++i)
        emit wallAboutToBeRemoved(*m_devices[i]);
    m_devices.erase(m_devices.begin() + std::ptrdiff_t(from), m_devices.end());
}

bool WallModel::removeWall(Device &wall)
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [&wall](const auto &w) { return w.get() == &wall; });
    if (found == m_devices.end() || found == m_devices.begin())
        return false;
    emit wallAboutToBeRemoved(wall);
    // Noted before the erase, since m_current is moved next and `wall` no longer exists
    // afterwards.
    const bool wasCurrent = m_current == &wall;
    // Never left dangling, even for the moment of the erase.
    if (wasCurrent)
        m_current = m_devices.front().get();
    m_devices.erase(found);
    // Closes the gap in the addresses: with 001, 002 and 003 in the list, removing 002 turns the
    // last one into address 1, caption "002".
    for (std::size_t k = 0; k < m_devices.size(); ++k)
        placeInList(*m_devices[k], k);
    if (!quiet())
        emit devicesChanged();
    if (wasCurrent) {
        setWallPicture(*m_current, Picture::Selected);
        if (!quiet())
            emit currentWallChanged(m_current);
    }
    return true;
}

void WallModel::clear()
{
    if (m_devices.empty())
        return;
    Device &first = *m_devices.front();
    // Both answers are taken before the list and m_current change; afterwards they could no longer
    // be told.
    const bool removes = m_devices.size() > 1;
    const bool currentChanges = m_current != &first;
    // Nothing behind the removed walls needs renumbering.
    m_current = &first;
    destroyWalls(1);
    if (removes && !quiet())
        emit devicesChanged();
    setWallPicture(first, Picture::Selected);
    if (currentChanges && !quiet())
        emit currentWallChanged(&first);
    for (int n = 0; n < 16; ++n)
        hideOutput(first, n);
}

void WallModel::load(std::size_t records, const std::function<void(Device &, std::size_t)> &fill)
{
    // A counter rather than a flag, so the quiet calls inside nest, and signals resume when the
    // outermost one ends.
    ++m_quiet;
    clear();
    for (std::size_t i = 0; i < records; ++i) {
        // Record 0 goes into the first wall, which clear() leaves current, so a wall must exist
        // before loading. Later records each get a new wall.
        if (i > 0) {
            Device *wall = createWall();
            // The list is full: with 300 records, 256 are filled and the rest are dropped.
            if (!wall)
                break;
            setCurrentWall(*wall);
        }
        fill(*m_current, i);
    }
    --m_quiet;
    if (!quiet()) {
        emit devicesChanged();
        emit currentWallChanged(m_current);
    }
}

void WallModel::replace(std::size_t count, std::size_t current,
                        const std::function<void(Device &, std::size_t)> &fill)
{
    // The lower bound keeps the first wall alive. The upper one lets the loop below end, since
    // createWall adds nothing once MaxDevices is reached.
    count = std::clamp<std::size_t>(count, 1, MaxDevices);
    ++m_quiet;
    // Never left dangling while the walls behind go.
    if (!m_devices.empty())
        m_current = m_devices.front().get();
    destroyWalls(count);
    while (m_devices.size() < count)
        createWall();
    for (std::size_t i = 0; i < count; ++i)
        fill(*m_devices[i], i);
    // An index past the end falls back to the last wall: with 3 walls, 7 becomes 2. Pictures are
    // not adjusted here, so `fill` must have set them to match.
    m_current = m_devices[std::min(current, count - 1)].get();
    --m_quiet;
    if (!quiet()) {
        emit devicesChanged();
        emit currentWallChanged(m_current);
    }
}

void WallModel::setProperties(Device &wall, quint16 properties)
{
    if (wall.properties == properties)
        return;
    wall.properties = properties;
    if (!quiet())
        emit wallPropertiesChanged(&wall);
}

void WallModel::setWashColor(Device &wall, quint16 washColor)
{
    if (wall.washColor == washColor)
        return;
    wall.washColor = washColor;
    if (!quiet())
        emit wallPropertiesChanged(&wall);
}

// Announces even an unchanged picture; callers that care compare first, as refreshMonitorPicture
// does.
void WallModel::setMonitorPicture(Monitor &monitor, Picture picture)
{
    monitor.picture = picture;
    if (!quiet())
        emit monitorPictureChanged(&monitor);
}

void WallModel::showOutput(Device &wall, int n)
{
    if (!validOutput(n))
        return;
    Monitor &m = wall.output(n);
    // Cleared before the early return, so an output already in use loses the flag too, without a
    // signal.
    m.colorFlag = false;
    if (m.inUse)
        return;
    m.inUse = true;
    if (!quiet())
        emit monitorInUseChanged(&m);
}

void WallModel::hideOutput(Device &wall, int n)
{
    if (!validOutput(n))
        return;
    Monitor &m = wall.output(n);
    // Written directly instead of through deselectMonitor, which would also set the picture to
    // normal.
    if (m.selected) {
        m.selected = false;
        if (!quiet())
            emit monitorSelectionChanged(&m);
    }
    if (!m.inUse)
        return;
    m.inUse = false;
    if (!quiet())
        emit monitorInUseChanged(&m);
}

void WallModel::moveOutput(Device &wall, int n, QPoint to)
{
    if (!validOutput(n))
        return;
    Monitor &m = wall.output(n);
    // The old place is kept because the signal hands it to listeners, who can no longer read it
    // from the monitor.
    const QPoint from(m.left, m.top);
    if (from == to)
        return;
    m.left = to.x();
    m.top = to.y();
    if (!quiet())
        emit monitorMoved(&m, from);
}

void WallModel::offsetOutput(Device &wall, int n, QPoint by)
{
    if (!validOutput(n) || by.isNull())
        return;
    const Monitor &m = wall.output(n);
    // Going through moveOutput gives the same signal as an absolute move: from (32, 48) by (8, 0)
    // it goes to (40, 48).
    moveOutput(wall, n, QPoint(m.left, m.top) + by);
}

void WallModel::selectOutput(Device &wall, int n)
{
    if (!validOutput(n))
        return;
    Monitor &m = wall.output(n);
    // The in-use test is made here; selectMonitor itself has none, so its direct callers must see
    // to it.
    if (m.inUse)
        selectMonitor(m);
}

void WallModel::selectAllOutputs(Device &wall)
{
    for (int n = 0; n < 16; ++n)
        selectOutput(wall, n);
}

void WallModel::deselectAllOutputs(Device &wall)
{
    // Needs no in-use test, because deselectMonitor skips whatever is not selected.
    for (int n = 0; n < 16; ++n)
        deselectMonitor(wall.output(n));
}

void WallModel::selectMonitor(Monitor &monitor)
{
    if (monitor.selected)
        return;
    monitor.selected = true;
    if (!quiet())
        emit monitorSelectionChanged(&monitor);
    // The picture follows the selection signal, so a listener to that signal still sees the old
    // picture.
    setMonitorPicture(monitor, Picture::Selected);
}

void WallModel::deselectMonitor(Monitor &monitor)
{
    if (!monitor.selected)
        return;
    monitor.selected = false;
    if (!quiet())
        emit monitorSelectionChanged(&monitor);
    setMonitorPicture(monitor, Picture::Normal);
}

void WallModel::refreshMonitorPicture(Monitor &monitor)
{
    const Picture wanted = monitor.selected ? Picture::Selected : Picture::Normal;
    if (monitor.picture != wanted)
        setMonitorPicture(monitor, wanted);
}

void WallModel::bringToFront(Monitor &monitor)
{
    // Shares its counter with createWall. The counter only grows, so the new value is above all
    // those given out before.
    monitor.z = ++m_zCounter;
    if (!quiet())
        emit monitorRaised(&monitor);
}
