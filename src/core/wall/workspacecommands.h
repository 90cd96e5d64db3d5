#pragma once

#include "core/wall/wall.h"

#include <QObject>
#include <QPoint>
#include <QString>

class LineRequests;
class MessageBoxes;
class WallModel;
class WorkspaceGrid;

// Caption of the selected monitor parameters dialog for this monitor:
// "properties for monitor number 7 (Row 2,Column 3)" for output 6.
QString MonitorPropertiesCaption(const Monitor &monitor);

// The commands of the workspace's, the devices' and the monitors' popups,
// and the keyboard's ways to choose and move screens. Each acts at once;
// whether it may act in the middle of a gesture is not its to say.
class WorkspaceCommands : public QObject
{
    Q_OBJECT
public:
    WorkspaceCommands(WallModel &model, WorkspaceGrid &grid, LineRequests &line,
                      QObject *parent = nullptr);

    // "&Clear Workspace" asks through these first; without them it does not ask.
    void setBoxes(MessageBoxes *boxes) { m_boxes = boxes; }

    // The workspace popup.
    void snapToGrid();
    void deselectAll();
    // Asks the operator first, when there is someone to ask: false when
    // the workspace is to stay.
    bool mayClearWorkspace();
    void clearWorkspace();

    // The device popup.
    void openDevicePopup(Device &wall);
    bool canSelectOutput(int output) const;
    void selectOutput(int output);
    void selectAllOutputs();
    void removeDevice();
    bool removeDeviceEnabled() const { return m_removeEnabled; }
    bool canRemoveDevice() const;

    // The monitor popup.
    void openMonitorPopup(Monitor &monitor);
    void showProperties();
    void openMonitorSettings();
    void deleteMonitor();
    void selectAllInRow();
    Monitor *popupMonitor() const { return m_popupMonitor; }

    // The keyboard and the screen readers.
    bool nudgeSelection(QPoint steps);
    bool stepSelection(bool forward);
    bool chooseScreen(const Monitor &monitor);

    void forget(const Device &wall);

signals:
    void monitorPropertiesRequested(Monitor *monitor);
    void monitorPropertiesHideRequested();
    void monitorSettingsRequested();
    void removeDeviceEnabledChanged(bool enabled);

private:
    Device &current() const;
    void setRemoveDeviceEnabled(bool enabled);

    WallModel &m_model;
    WorkspaceGrid &m_grid;
    LineRequests &m_line;
    MessageBoxes *m_boxes = nullptr;
    Monitor *m_popupMonitor = nullptr;
    bool m_removeEnabled = false;
};
