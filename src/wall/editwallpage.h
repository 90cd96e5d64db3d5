#pragma once

#include <QWidget>

#include <array>

class DeviceListView;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class Splitter;
class WallModel;
class WorkspaceView;

// The "Edit Wall" page: the workspace, the device list, the Device
// Properties group with the output markers, and the buttons beside them.
class EditWallPage : public QWidget
{
    Q_OBJECT
public:
    EditWallPage(WallModel &model, Splitter &splitter, QWidget *parent = nullptr);

    // The sixteen output markers, index = output number.
    void createOutputMarkers();
    QLabel *outputMarker(int n) const { return m_markers[std::size_t(n)]; }

    // Redraws the workspace and the device list from the model.
    void repaintWall();

    WorkspaceView *workspace() const { return m_workspace; }
    DeviceListView *deviceList() const { return m_deviceList; }

    void refreshClick();

private:
    WallModel &m_model;
    Splitter &m_splitter;
    QScrollArea *m_scrollBox1;
    WorkspaceView *m_workspace;
    QScrollArea *m_scrollBox2;
    DeviceListView *m_deviceList;
    QGroupBox *m_groupBox1;
    QPushButton *m_refresh;
    std::array<QLabel *, 16> m_markers{};
};
