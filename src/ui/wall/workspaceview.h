#pragma once

#include "core/wall/walleditor.h"

#include <QAccessible>
#include <QWidget>

#include <vector>

class WallModel;

// PaintBox1: the 800x600 workspace. Its own coordinates are workspace
// coordinates, whatever part of it the scroll box shows. It draws the grid,
// the monitors in use in their stacking order and the editor's
// exclusive-or shapes, redraws what the model says changed, and reports
// the mouse and the arrow keys. The screens reach the accessibility tree
// as the items of a list (WorkspaceAccessible).
class WorkspaceView : public QWidget
{
    Q_OBJECT
public:
    WorkspaceView(WallModel &model, QWidget *parent = nullptr);

    // Grid divisions per monitor, 0 for no grid.
    void setGridDivisions(int divisions);
    int gridDivisions() const { return m_divisions; }

    // The topmost monitor in use under a workspace position, or none.
    Monitor *monitorAt(QPoint pos) const;
    // The monitors in use, in device and output order.
    std::vector<const Monitor *> screens() const;
    // Whether `monitor` is one of them; it is not read, so it may be gone.
    bool showsScreen(const Monitor *monitor) const;
    // "Device 002, output 5, at 128,96": output 5 is Tag 4.
    static QString screenName(const Monitor &monitor);

    // Drawing a shape a second time takes it away again.
    void xorDraw(XorShape shape, const QRect &rect);
    // A full repaint, which also clears the exclusive-or shapes.
    void repaintAll();
    int xorShapeCount() const { return int(m_xor.size()); }

signals:
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    // An arrow key: one step across (-1, 1) or down.
    void arrowPressed(QPoint steps);
    // Page Down or Page Up: the next or the previous screen is to be chosen.
    void selectionStepped(bool forward);
    // A screen reader pressed one of the screens.
    void screenChosen(const Monitor &monitor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QRect shapeBounds(XorShape shape, const QRect &rect);
    void redrawMonitor(const Monitor *monitor);
    void redrawMoved(const Monitor *monitor, QPoint from);
    // Tells the accessibility clients that a screen changed, or that the
    // list of screens did (no monitor).
    void announce(const Monitor *monitor, QAccessible::Event change);

    WallModel &m_model;
    int m_divisions = 1;
    std::vector<std::pair<XorShape, QRect>> m_xor;
};
