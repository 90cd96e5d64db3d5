#pragma once

#include "core/wall/walleditor.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ColorChooser;
class DeviceListView;
class DevicePropertiesPanel;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QScrollBar;
class RadioGroup;
class WallCommands;
class WallSizeDialog;
class WallModel;
class WorkspaceView;

// The "Edit Wall" page: the workspace, the device list, the Device
// Properties group and the tools beside them. It forwards the mouse to the
// editor in workspace coordinates, writes its controls' settings into the
// editor and shows what the editor asks of the view, the popups included.
class EditWallPage : public QWidget, public EditorHost
{
    Q_OBJECT
public:
    EditWallPage(WallModel &model, WallCommands &commands, QWidget *parent = nullptr);
    ~EditWallPage() override;

    // Start-up: the sixteen output markers of the Device Properties group.
    void createOutputMarkers();

    // The wall size dialog, made by `dialog` the first time it is wanted;
    // from then on its rows and columns are the next block's size.
    void setWallSizeDialog(std::function<WallSizeDialog *()> dialog);
    WallSizeDialog *wallSizeDialog();
    void setColorChooser(ColorChooser *chooser);
    // Undo and redo at the top of the workspace's and the monitors' popups.
    void addUndoItems(QAction *undo, QAction *redo);

    WallEditor &editor() { return *m_editor; }
    WorkspaceView *workspace() const { return m_workspace; }
    DeviceListView *deviceList() const { return m_deviceList; }
    DevicePropertiesPanel *propertiesPanel() const { return m_panel; }
    QScrollArea *scrollBox() const { return m_scrollBox1; }
    QMenu *devpopup() const { return m_devpopup; }
    QMenu *monpopup() const { return m_monpopup; }
    QMenu *paintpopup() const { return m_paintpopup; }

    // The "Refresh" button: the whole workspace to the splitters.
    void refresh();

    // The page is `extra` larger than the one its controls were placed on:
    // the workspace grows by that much, right and down; the controls right
    // of it keep their distance from the right edge, those below it their
    // distance from the bottom edge.
    void setExtraSpace(QSize extra);

    // The "Move Wall" box.
    bool moveWall() const;
    void setMoveWall(bool on);

    // EditorHost
    QPoint viewOrigin() const override;
    int snapDivisions() const override;
    void xorDraw(XorShape shape, const QRect &rect) override;
    void clearOverlay() override;
    void setSizingCursor(bool on) override;

signals:
    // BitBtn11: open the display controller.
    void displayControllerRequested();
    // BitBtn1: store the splitters' effect in their memory banks.
    void patchSaveRequested();
    // imgbtn12: save the workspace under the current file name.
    void saveRequested();
    // "Move Wall" was ticked or cleared.
    void moveWallChanged(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void workspacePressed(QMouseEvent *event);
    void workspaceMoved(QMouseEvent *event);
    void workspaceReleased(QMouseEvent *event);
    void devicePanelReleased(int index, QMouseEvent *event);
    // The mouse event as the editor takes it, positions on the workspace.
    PointerInput pointerInput(InputControl control, const QMouseEvent *event) const;
    // The popup a release's verdict names, prepared by the editor.
    void showPopup(PopupMenu popup, QPoint globalPos);
    // Where a drag ends: over the workspace (or a monitor on it), or elsewhere.
    DropTarget dropTarget(QPoint globalPos) const;
    // The grid size bar: the workspace shows the grid.
    void showGridSize();
    QPoint toWorkspace(QPoint globalPos) const;
    // The places the controls were given, before any extra space.
    void rememberPlaces();

    WallModel &m_model;
    WallCommands &m_commands;
    std::unique_ptr<WallEditor> m_editor;
    std::function<WallSizeDialog *()> m_makeWallSize;
    WallSizeDialog *m_wallSize = nullptr;

    QScrollArea *m_scrollBox1;
    WorkspaceView *m_workspace;
    QScrollArea *m_scrollBox2;
    DeviceListView *m_deviceList;
    DevicePropertiesPanel *m_panel;
    QPushButton *m_getMonitor;
    QPushButton *m_getWall;
    QScrollBar *m_scrollBar1;
    RadioGroup *m_modesel;
    QCheckBox *m_manual;
    QPushButton *m_refresh;
    QPushButton *m_bitBtn11;
    QMenu *m_paintpopup = nullptr;
    QMenu *m_devpopup = nullptr;
    QMenu *m_monpopup = nullptr;
    QAction *m_removeDevice = nullptr;
    std::array<QAction *, 16> m_outputItems{};
    struct Place
    {
        QWidget *control;
        QRect rect;
        bool right;
        bool below;
    };
    QRect m_workspacePlace;
    std::vector<Place> m_places;
};
