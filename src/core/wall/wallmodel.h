#pragma once

#include "core/wall/wall.h"

#include <QObject>
#include <QPoint>

#include <functional>

// The devices of the wall editor, created once by the application and
// handed to whoever needs them. It owns the walls and their monitors and
// keeps their rules: at most MaxDevices walls, addresses equal to their
// places in the list, the first wall for the life of the program, and
// exactly one current wall once there is one. Every change that a view
// shows is announced by a signal; the model never sends a frame.
class WallModel : public QObject
{
    Q_OBJECT
public:
    // The splitter address is one byte, and an effect file holds as many.
    static constexpr int MaxDevices = 256;

    explicit WallModel(QObject *parent = nullptr);
    ~WallModel() override;

    // The geometry units: the size of a screen on the workspace, and the
    // picture lines of the video standard (558 PAL, 470 NTSC).
    qint16 monitorWidth = 32;
    qint16 monitorHeight = 24;
    qint16 verticalLines = 558;

    const DeviceList &devices() const { return m_devices; }
    int count() const { return int(m_devices.size()); }
    Device &wall(int index) { return *m_devices[std::size_t(index)]; }
    const Device &wall(int index) const { return *m_devices[std::size_t(index)]; }
    Device *currentWall() const { return m_current; }

    // Appends a wall: rows and outputs in their creation state, Address =
    // its position, Top = 16 * Address, label "001", "002" ... It does not
    // become current. None when the list already holds MaxDevices walls.
    Device *createWall();
    // Makes `wall` current: the old current wall's panel goes back to normal
    // and its outputs are deselected (also when it is `wall` itself), then
    // `wall`'s panel is marked.
    void setCurrentWall(Device &wall);
    // Destroys a wall with its monitors and renumbers the walls behind it
    // (Address, Top, label). When it was current, the first wall becomes
    // current and is marked. The first wall is never destroyed: false.
    bool removeWall(Device &wall);
    // What clearing the workspace does: every wall but the first is
    // destroyed, the second one first; the first becomes current, is marked
    // and its sixteen outputs are taken out of use. Its properties, colour
    // and crop values stay.
    void clear();
    // What loading an effect does: clears, then fills `records` walls in
    // turn with `fill(wall, index)`, creating each after the first and
    // making it current. The last one stays current. Announced at the end as
    // one change of the device list and of the current wall.
    void load(std::size_t records, const std::function<void(Device &, std::size_t)> &fill);
    // What undo and redo do: the device list made `count` walls long (at
    // least one), walls created or destroyed at its end, each then filled
    // with `fill(wall, index)`, which sets its fields and pictures, and the
    // wall at `current` made current. Announced at the end as one change of
    // the device list and of the current wall.
    void replace(std::size_t count, std::size_t current,
                 const std::function<void(Device &, std::size_t)> &fill);

    // The values of the Device Properties panel.
    void setProperties(Device &wall, quint16 properties);
    void setWashColor(Device &wall, quint16 washColor);

    // Grid operations. Output numbers outside 0..15 are ignored.
    // In use, which also clears the colour flag.
    void showOutput(Device &wall, int n);
    // Out of use and unselected; the picture stays as it is.
    void hideOutput(Device &wall, int n);
    void moveOutput(Device &wall, int n, QPoint to);
    void offsetOutput(Device &wall, int n, QPoint by);
    // Selects the output when it is in use.
    void selectOutput(Device &wall, int n);
    void selectAllOutputs(Device &wall);
    void deselectAllOutputs(Device &wall);
    void selectMonitor(Monitor &monitor);
    void deselectMonitor(Monitor &monitor);
    // Shows the picture that the selection calls for.
    void refreshMonitorPicture(Monitor &monitor);
    // Puts the monitor in front of every other one on the workspace.
    void bringToFront(Monitor &monitor);

signals:
    void currentWallChanged(Device *wall);
    // Walls were created, destroyed or renumbered, or all of them replaced.
    void devicesChanged();
    // Sent before the wall and its monitors are destroyed.
    void wallAboutToBeRemoved(const Device &wall);
    // The device panel changed between normal and current.
    void wallPictureChanged(Device *wall);
    // Properties or WashColor changed.
    void wallPropertiesChanged(Device *wall);
    void monitorMoved(Monitor *monitor, QPoint from);
    // Visible changed: the output came into use or went out of it.
    void monitorInUseChanged(Monitor *monitor);
    void monitorSelectionChanged(Monitor *monitor);
    void monitorPictureChanged(Monitor *monitor);
    // The monitor went in front of the others.
    void monitorRaised(Monitor *monitor);

private:
    void setWallPicture(Device &wall, Picture picture);
    void setMonitorPicture(Monitor &monitor, Picture picture);
    void destroyWalls(std::size_t from);
    bool quiet() const { return m_quiet > 0; }

    DeviceList m_devices;
    Device *m_current = nullptr;
    quint64 m_zCounter = 0;
    // While loading, changes are announced once at the end.
    int m_quiet = 0;
};

// The number label of the device at `address`: "001" for address 0.
QString DeviceNumberText(int address);
