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
    qint16 MonitorWidth = 32;
    qint16 MonitorHeight = 24;
    qint16 VerticalLines = 558;

    const DeviceList &devices() const { return m_devices; }
    int count() const { return int(m_devices.size()); }
    TWall &wall(int index) { return *m_devices[std::size_t(index)]; }
    const TWall &wall(int index) const { return *m_devices[std::size_t(index)]; }
    TWall *currentWall() const { return m_current; }

    // Appends a wall: rows and outputs in their creation state, Address =
    // its position, Top = 16 * Address, label "001", "002" ... It does not
    // become current. None when the list already holds MaxDevices walls.
    TWall *createWall();
    // Makes `wall` current: the old current wall's panel goes back to normal
    // and its outputs are deselected (also when it is `wall` itself), then
    // `wall`'s panel is marked.
    void setCurrentWall(TWall &wall);
    // Destroys a wall with its monitors and renumbers the walls behind it
    // (Address, Top, label). When it was current, the first wall becomes
    // current and is marked. The first wall is never destroyed: false.
    bool removeWall(TWall &wall);
    // What clearing the workspace does: every wall but the first is
    // destroyed, the second one first; the first becomes current, is marked
    // and its sixteen outputs are taken out of use. Its properties, colour
    // and crop values stay.
    void clear();
    // What loading an effect does: clears, then fills `records` walls in
    // turn with `fill(wall, index)`, creating each after the first and
    // making it current. The last one stays current. Announced at the end as
    // one change of the device list and of the current wall.
    void load(std::size_t records, const std::function<void(TWall &, std::size_t)> &fill);
    // What undo and redo do: the device list made `count` walls long (at
    // least one), walls created or destroyed at its end, each then filled
    // with `fill(wall, index)`, which sets its fields and pictures, and the
    // wall at `current` made current. Announced at the end as one change of
    // the device list and of the current wall.
    void replace(std::size_t count, std::size_t current,
                 const std::function<void(TWall &, std::size_t)> &fill);

    // The values of the Device Properties panel.
    void setProperties(TWall &wall, quint16 properties);
    void setWashColor(TWall &wall, quint16 washColor);

    // Grid operations. Output numbers outside 0..15 are ignored.
    // In use, which also clears the colour flag.
    void showOutput(TWall &wall, int n);
    // Out of use and unselected; the picture stays as it is.
    void hideOutput(TWall &wall, int n);
    void moveOutput(TWall &wall, int n, QPoint to);
    void offsetOutput(TWall &wall, int n, QPoint by);
    // Selects the output when it is in use.
    void selectOutput(TWall &wall, int n);
    void selectAllOutputs(TWall &wall);
    void deselectAllOutputs(TWall &wall);
    void selectMonitor(TMonitor &monitor);
    void deselectMonitor(TMonitor &monitor);
    // Shows the picture that the selection calls for.
    void refreshMonitorPicture(TMonitor &monitor);
    // Puts the monitor in front of every other one on the workspace.
    void bringToFront(TMonitor &monitor);

signals:
    void currentWallChanged(TWall *wall);
    // Walls were created, destroyed or renumbered, or all of them replaced.
    void devicesChanged();
    // Sent before the wall and its monitors are destroyed.
    void wallAboutToBeRemoved(const TWall &wall);
    // The device panel changed between normal and current.
    void wallPictureChanged(TWall *wall);
    // Properties or WashColor changed.
    void wallPropertiesChanged(TWall *wall);
    void monitorMoved(TMonitor *monitor, QPoint from);
    // Visible changed: the output came into use or went out of it.
    void monitorInUseChanged(TMonitor *monitor);
    void monitorSelectionChanged(TMonitor *monitor);
    void monitorPictureChanged(TMonitor *monitor);
    // The monitor went in front of the others.
    void monitorRaised(TMonitor *monitor);

private:
    void setWallPicture(TWall &wall, Picture picture);
    void setMonitorPicture(TMonitor &monitor, Picture picture);
    void destroyWalls(std::size_t from);
    bool quiet() const { return m_quiet > 0; }

    DeviceList m_devices;
    TWall *m_current = nullptr;
    quint64 m_zCounter = 0;
    // While loading, changes are announced once at the end.
    int m_quiet = 0;
};

// The number label of the device at `address`: "001" for address 0.
QString DeviceNumberText(int address);
