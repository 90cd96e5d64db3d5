#pragma once

#include "ui/toolkit/statuslabel.h"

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

    // Its first place, when it has none saved: beside `main` on its screen,
    // else where it leaves `keepClear` (the workspace) in sight.
    void placeBeside(const QWidget &main, const QWidget &keepClear);

    SimulatedWallView *view() const { return m_view; }
    QTableWidget *cubeTable() const { return m_cubes; }
    StatusLabel *lineLabel() const { return m_line; }
    // Shown while no splitter is on the line: what the pane shows, and how
    // to fill it.
    QLabel *hintLabel() const { return m_hint; }

private:
    void showCubes();
    void showLine();
    void showHint();

    Simulation &m_simulation;
    SimulatedWallView *m_view;
    QTableWidget *m_cubes;
    StatusLabel *m_line;
    QLabel *m_hint;
};
