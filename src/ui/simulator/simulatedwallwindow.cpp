/*
 * Builds a window with the splitters' screens on one side and a table of cubes and a status line
 * on the other, and keeps it in step with a running simulation. It copies no simulation state:
 * signals from the wall and the line call the show methods, and these read the current state and
 * rewrite their widgets. The constructor connects the signals and then calls the show methods
 * once. The free functions turn cube state and counts into text, name the parts of scroll areas
 * and work out visible areas. The simulation is held by reference, so it must outlive the window.
 */
#include "ui/simulator/simulatedwallwindow.h"

#include "core/simulator/sideplacement.h"
#include "core/simulator/simulation.h"
#include "ui/simulator/simulatedwallview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString PowerText(CubeState::Power power)
{
    // There is no default label, so a compiler can warn when a power state is added without a text
    // here.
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

// Walks a fixed table instead of the cube's own switches, so the order in the cell stays the same.
// A switch the cube does not hold is left out, and one whose key is not in the table does not
// show.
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
    // Kept apart from the "DI" switch in the table, so a cube can show both.
    if (cube.osdOff)
        parts << QStringLiteral("OSD off");
    return parts.join(QStringLiteral(", "));
}

QString AdjustmentsText(const CubeState &cube)
{
    QStringList parts;
    for (auto it = cube.adjustments.constBegin(); it != cube.adjustments.constEnd(); ++it) {
        // Only a positive value needs a sign added: 5 shows as "+5", -5 brings its own minus and 0
        // stays bare.
        parts << QStringLiteral("%1 %2%3")
                     .arg(QString::fromLatin1(it.key()))
                     .arg(it.value() > 0 ? QStringLiteral("+") : QString())
                     .arg(it.value());
    }
    return parts.join(QStringLiteral(", "));
}

// "1 byte", "2 bytes".
QString Counted(qint64 count, const char *one, const char *many)
{
    // Only a count of exactly 1 takes the singular, so 0 gives "0 bytes".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1StringView(count == 1 ? one : many));
}

// The pronoun that goes with Counted. Both must be given the same count, or the sentence in
// showLine disagrees with itself.
QString Them(qint64 count)
{
    return count == 1 ? QStringLiteral("it") : QStringLiteral("them");
}

// Where a widget shows on the screen, as far as its parents let it.
QRect VisibleGlobalRect(const QWidget &widget)
{
    // Starts from the full rectangle in global coordinates and cuts it by each ancestor in turn. A
    // widget scrolled wholly out of sight ends up with an empty rectangle.
    QRect r(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    for (const QWidget *p = widget.parentWidget(); p; p = p->parentWidget())
        r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return r;
}

// A scroll area's own parts in the accessibility tree: its viewport and
// the holders of its scroll bars are containers that would go unnamed.
void NameScrollParts(QAbstractScrollArea *area, const QString &name)
{
    // A name already set on the area is kept; the parts inside are named from the argument in any
    // case.
    if (area->accessibleName().isEmpty())
        area->setAccessibleName(name);
    area->viewport()->setAccessibleName(name + QStringLiteral(", in sight"));
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        const bool across = bar == area->horizontalScrollBar();
        bar->setAccessibleName(name
                               + (across ? QStringLiteral(", across") : QStringLiteral(", down")));
        // The bar's parent is normally a small container inside the area. The test against the
        // area itself keeps the area's own name from being overwritten.
        if (QWidget *holder = bar->parentWidget(); holder && holder != area)
            holder->setAccessibleName(name
                                      + (across ? QStringLiteral(", scroll bar across")
                                                : QStringLiteral(", scroll bar down")));
    }
}

} // namespace

// The Qt::Window flag makes this a top-level window even when it has a parent, which still owns
// it.
SimulatedWallWindow::SimulatedWallWindow(Simulation &simulation, QWidget *parent)
    : QWidget(parent, Qt::Window), m_simulation(simulation)
{
    setObjectName(QStringLiteral("SimulatedWall"));
    setWindowTitle(QStringLiteral("Simulated Wall"));
    setAccessibleName(windowTitle());

    m_hint = new QLabel(QStringLiteral(
        "No splitter on the simulated line has been addressed yet. This pane will show each"
        " splitter the line addresses, with the screens its outputs drive, each showing its"
        " crop of a test picture as the received bytes set it. \"Refresh\" on the Edit Wall"
        " page sends the whole wall."));
    m_hint->setObjectName(QStringLiteral("SimulatedWallHint"));
    m_hint->setWordWrap(true);
    m_hint->setMargin(8);

    m_view = new SimulatedWallView(simulation.wall);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SimulatedScreens"));
    scroll->setWidget(m_view);
    // The view takes the width of the viewport, from which it works out how many splitters fit in
    // a row. The minimum height it sets in turn is what brings up the vertical scroll bar.
    scroll->setWidgetResizable(true);
    // One splitter with its margins needs 8 + 284 = 292 pixels.
    scroll->setMinimumWidth(300);
    NameScrollParts(scroll, QStringLiteral("Splitters' screens"));

    auto *screens = new QWidget;
    screens->setAccessibleName(QStringLiteral("Screens"));
    auto *screensLayout = new QVBoxLayout(screens);
    screensLayout->setContentsMargins(0, 0, 0, 0);
    screensLayout->addWidget(m_hint);
    // The scroll area takes the spare height, so it also gains the hint's space once the hint is
    // hidden.
    screensLayout->addWidget(scroll, 1);

    // The eight columns, their headings and the cells listed in showCubes must keep the same
    // number and order.
    m_cubes = new QTableWidget(0, 8);
    m_cubes->setObjectName(QStringLiteral("SimulatedCubes"));
    m_cubes->setAccessibleName(QStringLiteral("Cubes"));
    m_cubes->setHorizontalHeaderLabels(
        {QStringLiteral("Cube"), QStringLiteral("Power"), QStringLiteral("Input"),
         QStringLiteral("Standard"), QStringLiteral("User"), QStringLiteral("Settings"),
         QStringLiteral("Adjustments"), QStringLiteral("Last command")});
    m_cubes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cubes->verticalHeader()->hide();
    // Every column as wide as its heading and cells, and the table as wide
    // as its columns: nothing is cut short.
    m_cubes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column fills what is left when the table is wider than its contents.
    m_cubes->horizontalHeader()->setStretchLastSection(true);
    m_cubes->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    NameScrollParts(m_cubes, QStringLiteral("Cubes"));

    // Its figures change with every frame: a screen reader hears them at
    // most once a second.
    m_line = new StatusLabel(QStringLiteral("Simulated line"));
    m_line->setObjectName(QStringLiteral("SimulatedLine"));
    m_line->setWordWrap(true);

    auto *side = new QWidget;
    side->setAccessibleName(QStringLiteral("Cubes and line"));
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *cubesLabel = new QLabel(QStringLiteral("Cubes"));
    // The buddy ties the heading to the table, so that accessibility tools can report it as the
    // table's label.
    cubesLabel->setBuddy(m_cubes);
    auto *cubesHint = new QLabel(QStringLiteral(
        "A cube appears here when a command for it reaches it, or an \"IDS\" gives it an"
        " address."));
    cubesHint->setObjectName(QStringLiteral("SimulatedCubesHint"));
    cubesHint->setWordWrap(true);
    sideLayout->addWidget(cubesLabel);
    sideLayout->addWidget(cubesHint);
    sideLayout->addWidget(m_cubes, 1);
    sideLayout->addWidget(m_line);

    auto *split = new QSplitter;
    split->setAccessibleName(QStringLiteral("Screens, cubes and line"));
    split->addWidget(screens);
    split->addWidget(side);
    // Sets how width gained or lost later is shared, 3 to 2; the starting widths come from
    // setSizes below.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Dragging the handle stops at a pane's minimum size instead of folding it away.
    split->setChildrenCollapsible(false);
    // The first handle is never shown, but is there for a screen reader.
    for (int i = 0; i < split->count(); ++i)
        split->handle(i)->setAccessibleName(QStringLiteral("Share between screens and cubes"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(split);
    // Two splitters side by side beside the scroll bar they will need, and
    // the cubes table at the width of its columns.
    const int screensWidth = SimulatedWallView::widthFor(2) + 2 * scroll->frameWidth()
                             + scroll->verticalScrollBar()->sizeHint().width();
    // Read before showCubes has run for the first time, so no cube's row counts towards this
    // width.
    const int sideWidth = side->sizeHint().width();
    split->setSizes({screensWidth, sideWidth});
    const QMargins margins = layout->contentsMargins();
    // Both panes, the handle and the layout's margins have to fit, or the splitter would shrink
    // the sizes just given. 960 is the floor for the width.
    resize(std::max(960, screensWidth + split->handleWidth() + sideWidth + margins.left()
                             + margins.right()),
           560);

    // These slots take no arguments and read the state afresh, so the order in which the signals
    // arrive does not matter. countsChanged feeds both the line's text and the hint.
    connect(&simulation.wall, &SimulatedWall::cubesChanged, this, &SimulatedWallWindow::showCubes);
    connect(&simulation.wall, &SimulatedWall::countsChanged, this, &SimulatedWallWindow::showLine);
    connect(&simulation.line, &SimulatedLine::opened, this, &SimulatedWallWindow::showLine);
    connect(&simulation.line, &SimulatedLine::closed, this, &SimulatedWallWindow::showLine);
    connect(&simulation.wall, &SimulatedWall::splitterAdded, this, &SimulatedWallWindow::showHint);
    // A reset forgets the splitters, and tells it by its counts.
    connect(&simulation.wall, &SimulatedWall::countsChanged, this, &SimulatedWallWindow::showHint);
    // The signals tell only of changes from now on, so whatever the simulation already holds is
    // shown here.
    showCubes();
    showLine();
    showHint();
}

void SimulatedWallWindow::showHint()
{
    // Works both ways: the hint goes with the first splitter and returns when the wall has none.
    m_hint->setVisible(m_simulation.wall.splitters().empty());
}

void SimulatedWallWindow::showCubes()
{
    const std::vector<CubeState> &cubes = m_simulation.wall.cubes();
    // Removes surplus rows with their items or appends empty ones. Rows that stay keep their
    // items, which are rewritten below.
    m_cubes->setRowCount(int(cubes.size()));
    for (int i = 0; i < int(cubes.size()); ++i) {
        const CubeState &c = cubes[std::size_t(i)];
        // The order is that of the headings. A user memory of 0 leaves its cell empty, and a note
        // takes the place of the last command.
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
            // A cell in a new row has no item yet and gives null. The table owns an item once it
            // is set, so each is created once and reused on later calls.
            QTableWidgetItem *item = m_cubes->item(i, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_cubes->setItem(i, column, item);
            }
            // The accessible text has to be written each time as well: a cell that was empty
            // before would otherwise still be read out as "none". An invalid QVariant clears it,
            // and the shown text is used again.
            item->setText(cells[column]);
            // An empty cell is no element a screen reader can say.
            item->setData(Qt::AccessibleTextRole,
                          cells[column].isEmpty() ? QVariant(QStringLiteral("none")) : QVariant());
        }
    }
}

// Puts the whole text together anew on each call: the state of the line, the number of frames, and
// then a sentence for each kind of stray traffic whose count is above 0.
void SimulatedWallWindow::showLine()
{
    const SimulatedLine &line = m_simulation.line;
    const SimulatedWall::Counts &counts = m_simulation.wall.counts();
    QString text = line.isOpen()
                       ? QStringLiteral("COM%1 at %2 baud.").arg(line.comNumber()).arg(line.baud())
                       : QStringLiteral("The simulated line is closed.");
    text
        += QStringLiteral(" Frames carried out by the splitters and cubes: %1.").arg(counts.frames);
    // For a count of 1 this reads "1 byte went out" and ends in "would ignore it".
    if (counts.unheard > 0)
        text += QStringLiteral(" %1 went out at a rate their devices do not listen at"
                               " (splitters %2 baud, cubes %3 baud): real splitters and cubes"
                               " would ignore %4.")
                    .arg(Counted(counts.unheard, "byte", "bytes"))
                    .arg(SimulatedWall::SplitterBaud)
                    .arg(m_simulation.wall.cubeBaud())
                    .arg(Them(counts.unheard));
    // The three values go into one arg call, which fills them in a single pass: a percent sign and
    // digit within the last problem's text is not taken for a placeholder. With chained calls it
    // could be.
    if (counts.unknown > 0)
        text += QStringLiteral(" %1 made no frame that a splitter or cube could read, so no"
                               " device would act on %2 (the last: %3).")
                    .arg(Counted(counts.unknown, "byte", "bytes"), Them(counts.unknown),
                         m_simulation.wall.lastProblem());
    if (counts.keypad > 0)
        text += QStringLiteral(" %1 for the remote-control keypad went out: no monitor on this"
                               " wall takes %2.")
                    .arg(Counted(counts.keypad, "code", "codes"), Them(counts.keypad));
    // Runs on every change of the counts; the label decides how often a screen reader hears of it.
    m_line->setStatus(text);
}

// Places this window with regard to the main window's frame and the part of keepClear that can be
// seen. The reckoning is done in outer sizes, frame included, and turned back into a client area
// at the end.
void SimulatedWallWindow::placeBeside(const QWidget &main, const QWidget &keepClear)
{
    const QScreen *screen = main.screen();
    // Without a screen there is no area to place the window in, so it stays where it is.
    if (!screen)
        return;
    // Before it is first shown this window has no frame of its own yet:
    // the main window's tells how large one is.
    const QRect frame = main.frameGeometry();
    // The differences between the outer and inner edges: an inner left of 108 with a frame left of
    // 100 gives a margin of 8. The top margin includes the title bar.
    const QMargins margins(
        main.geometry().left() - frame.left(), main.geometry().top() - frame.top(),
        frame.right() - main.geometry().right(), frame.bottom() - main.geometry().bottom());
    const QSize framing(margins.left() + margins.right(), margins.top() + margins.bottom());
    // Less than this shows one splitter and hardly a column of the cubes.
    const QSize least = minimumSizeHint().expandedTo(QSize(560, 320));
    // Both sizes get the framing added because size() and minimumSizeHint() leave it out, while
    // the main window's frame includes it.
    const QRect place = PlaceBeside(frame, VisibleGlobalRect(keepClear), size() + framing,
                                    least + framing, screen->availableGeometry());
    // setGeometry sets the area inside the frame, so the margins come off again. Without that the
    // window would come out too large by its own frame.
    setGeometry(place.marginsRemoved(margins));
}
