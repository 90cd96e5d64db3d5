/*
 * Builds a top-level window that shows a running simulation as a picture, a table and a line of
 * text. The constructor creates the widgets once, connects the wall's and the line's signals, and
 * then calls both refresh methods itself, so the window is filled before the first signal. After
 * that cubesChanged rewrites the table, while countsChanged, opened and closed rewrite the text
 * under it. Each refresh reads the whole current state instead of applying a difference, so its
 * order among other signals does not matter. The simulation is held by reference and not owned, so
 * it must stay alive for as long as a refresh can run.
 */
#include "ui/simulator/simulatedwallwindow.h"

#include "core/simulator/simulation.h"
#include "ui/simulator/simulatedwallview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString PowerText(CubeState::Power power)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a power state is added. Unknown leaves the switch and ends at the question mark.
    switch (power) {
    case CubeState::Power::On:
        return QStringLiteral("On");
    case CubeState::Power::Off:
        return QStringLiteral("Off");
    case CubeState::Power::Unknown:
        break;
    }
    return QStringLiteral("?");
}

// Walks its own table of names instead of the cube's switches, so the parts keep a fixed order and
// a key missing from the table is not shown. A cube holding "R" as 12 and "VM" as On gives "Video
// mute On, Red 12".
QString SwitchesText(const CubeState &cube)
{
    static const std::pair<const char *, const char *> names[]
        = {{"AJ", "Mode"},        {"ML", "Light correction"},
           {"CB", "Combination"}, {"CM", "Color mode"},
           {"CO", "Color"},       {"VM", "Video mute"},
           {"DI", "OSD"},         {"R", "Red"},
           {"G", "Green"},        {"B", "Blue"}};
    QStringList parts;
    for (const auto &[stem, name] : names) {
        const auto it = cube.switches.constFind(QByteArray(stem));
        if (it != cube.switches.constEnd())
            parts << QStringLiteral("%1 %2").arg(QString::fromLatin1(name), it.value());
    }
    if (cube.osdOff)
        parts << QStringLiteral("OSD off");
    return parts.join(QStringLiteral(", "));
}

QString AdjustmentsText(const CubeState &cube)
{
    QStringList parts;
    for (auto it = cube.adjustments.constBegin(); it != cube.adjustments.constEnd(); ++it) {
        // A negative number prints its own minus, so only the plus has to be added, and zero gets
        // no sign: a key R reads "R +5", "R -3" or "R 0".
        parts << QStringLiteral("%1 %2%3")
                     .arg(QString::fromLatin1(it.key()))
                     .arg(it.value() > 0 ? QStringLiteral("+") : QString())
                     .arg(it.value());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Qt::Window keeps this a separate window even when a parent is given; the parent then still
// deletes it.
SimulatedWallWindow::SimulatedWallWindow(Simulation &simulation, QWidget *parent)
    : QWidget(parent, Qt::Window), m_simulation(simulation)
{
    setObjectName(QStringLiteral("SimulatedWall"));
    setWindowTitle(QStringLiteral("Simulated Wall"));
    setAccessibleName(windowTitle());

    // The widgets below are made without a parent. Each gets one when the scroll area, a layout or
    // the splitter takes it, and so is deleted with the window.
    m_view = new SimulatedWallView(simulation.wall);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SimulatedScreens"));
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(300);

    m_cubes = new QTableWidget(0, 8);
    m_cubes->setObjectName(QStringLiteral("SimulatedCubes"));
    m_cubes->setAccessibleName(QStringLiteral("Cubes"));
    m_cubes->setHorizontalHeaderLabels(
        {QStringLiteral("Cube"), QStringLiteral("Power"), QStringLiteral("Input"),
         QStringLiteral("Standard"), QStringLiteral("User"), QStringLiteral("Settings"),
         QStringLiteral("Adjustments"), QStringLiteral("Last command")});
    m_cubes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cubes->verticalHeader()->hide();
    m_cubes->horizontalHeader()->setStretchLastSection(true);

    m_line = new QLabel;
    m_line->setObjectName(QStringLiteral("SimulatedLine"));
    m_line->setWordWrap(true);

    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *cubesLabel = new QLabel(QStringLiteral("Cubes"));
    cubesLabel->setBuddy(m_cubes);
    sideLayout->addWidget(cubesLabel);
    sideLayout->addWidget(m_cubes, 1);
    sideLayout->addWidget(m_line);

    auto *split = new QSplitter;
    split->addWidget(scroll);
    split->addWidget(side);
    // QSplitter weighs these factors with each side's initial size, so they do not promise an
    // exact 3 to 2 division.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(split);
    resize(960, 560);

    // Connected only once the table and the label exist, since the slots write to both.
    connect(&simulation.wall, &SimulatedWall::cubesChanged, this, &SimulatedWallWindow::showCubes);
    connect(&simulation.wall, &SimulatedWall::countsChanged, this, &SimulatedWallWindow::showLine);
    connect(&simulation.line, &SimulatedLine::opened, this, &SimulatedWallWindow::showLine);
    connect(&simulation.line, &SimulatedLine::closed, this, &SimulatedWallWindow::showLine);
    showCubes();
    showLine();
}

// Updates the cells in place instead of clearing the table, so the items, and with them the
// selection, survive a refresh. Rows follow the order of the wall's cubes.
void SimulatedWallWindow::showCubes()
{
    const std::vector<CubeState> &cubes = m_simulation.wall.cubes();
    // Shrinking deletes the items of the dropped rows; rows added by growing have no items until
    // the loop below makes them.
    m_cubes->setRowCount(int(cubes.size()));
    for (int i = 0; i < int(cubes.size()); ++i) {
        const CubeState &c = cubes[std::size_t(i)];
        // The order must match the header labels set in the constructor, one string for each of
        // the eight columns. A user memory of 0 leaves its cell empty, while 2 reads "User 2"; a
        // note takes the place of the last command.
        const QStringList cells{
            c.address.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(c.address),
            PowerText(c.power),
            c.input,
            c.standard,
            c.userMemory ? QStringLiteral("User %1").arg(c.userMemory) : QString(),
            SwitchesText(c),
            AdjustmentsText(c),
            c.note.isEmpty() ? QString::fromLatin1(c.lastCommand) : c.note};
        for (int column = 0; column < cells.size(); ++column) {
            QTableWidgetItem *item = m_cubes->item(i, column);
            if (!item) {
                item = new QTableWidgetItem;
                // The table owns the item from here on, so later refreshes find it again through
                // item().
                m_cubes->setItem(i, column, item);
            }
            item->setText(cells[column]);
        }
    }
}

void SimulatedWallWindow::showLine()
{
    const SimulatedLine &line = m_simulation.line;
    const SimulatedWall::Counts &counts = m_simulation.wall.counts();
    QString text = line.isOpen()
                       ? QStringLiteral("COM%1 at %2 baud.").arg(line.comNumber()).arg(line.baud())
                       : QStringLiteral("The simulated line is closed.");
    text += QStringLiteral(" Frames taken: %1.").arg(counts.frames);
    if (counts.unheard > 0)
        text += QStringLiteral(" Bytes at a rate their devices do not listen at"
                               " (splitters %1 baud, cubes %2 baud): %3.")
                    .arg(SimulatedWall::SplitterBaud)
                    .arg(m_simulation.wall.cubeBaud())
                    .arg(counts.unheard);
    if (counts.unknown > 0)
        text += QStringLiteral(" Unreadable bytes: %1 (last: %2).")
                    .arg(counts.unknown)
                    .arg(m_simulation.wall.lastProblem());
    if (counts.keypad > 0)
        text += QStringLiteral(" Keypad codes: %1.").arg(counts.keypad);
    m_line->setText(text);
}
