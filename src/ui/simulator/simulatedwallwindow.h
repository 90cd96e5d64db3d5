#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
class Simulation;
class SimulatedWallView;

// "Simulated Wall": the splitters' screens as the bytes on the simulated
// line set them, the cubes' states in a table beside them, and what the
// line carries now. A view: it shows the simulation and changes nothing.
class SimulatedWallWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SimulatedWallWindow(Simulation &simulation, QWidget *parent = nullptr);

    SimulatedWallView *view() const { return m_view; }
    QTableWidget *cubeTable() const { return m_cubes; }
    QLabel *lineLabel() const { return m_line; }

private:
    void showCubes();
    void showLine();

    Simulation &m_simulation;
    SimulatedWallView *m_view;
    QTableWidget *m_cubes;
    QLabel *m_line;
};
