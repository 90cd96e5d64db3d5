#pragma once

#include <QWidget>

class WallModel;

// PaintBox1: the 800x600 workspace. Its own coordinates are workspace
// coordinates, whatever part of it the scroll box shows.
class WorkspaceView : public QWidget
{
    Q_OBJECT
public:
    WorkspaceView(WallModel &model, QWidget *parent = nullptr);

    // Grid divisions per monitor, 0 for no grid.
    void setGridDivisions(int divisions);
    int gridDivisions() const { return m_divisions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WallModel &m_model;
    int m_divisions = 1;
};
