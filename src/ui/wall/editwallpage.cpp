/*
 * Builds the wall editing page and stands between its widgets and the WallEditor. Mouse events
 * from the workspace, the two drag buttons, the output markers and the device list become
 * PointerInput values with workspace coordinates, which go to the editor's press, move and
 * release. The editor is handed this page, whose last methods give the scroll position, the snap
 * setting and the Move Wall state, and draw on the workspace. Controls stand at fixed places,
 * recorded at the end of construction, from which setExtraSpace() works out their shift when there
 * is more room.
 */
#include "ui/wall/editwallpage.h"

#include "core/commands/wallcommands.h"
#include "core/wall/wallmodel.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/devicelistview.h"
#include "ui/wall/pictures.h"
#include "ui/wall/propertiespanel.h"
#include "ui/wall/wallsizedialog.h"
#include "ui/wall/workspaceview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <tuple>

namespace {

// imgbtn12's picture: a floppy disk, drawn once.
QPixmap diskIcon()
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(40, 60, 140));
    // With a pen one pixel wide, drawRect(1, 1, 15, 15) covers pixels 1 to 16, which leaves a
    // clear edge in the 18 pixel picture. The shutter ends at 10 + 6 = 16, level with the disk's
    // lower edge.
    p.drawRect(1, 1, 15, 15);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(4, 1, 9, 6); // the label
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(5, 10, 7, 6); // the shutter
    return pm;
}

} // namespace

// The editor is made before the widgets because they are connected to it below. Its constructor
// must therefore not call back into the methods of this page that read a widget.
EditWallPage::EditWallPage(WallModel &model, WallCommands &commands, QWidget *parent)
    : QWidget(parent), m_model(model), m_commands(commands),
      m_editor(std::make_unique<WallEditor>(model, commands.editorLine(), *this))
{
    setObjectName(QStringLiteral("EditWallPage"));
    const Pictures &pics = Pictures::instance();

    m_scrollBox1 = new QScrollArea(this);
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox1->setAccessibleName(QStringLiteral("Workspace view"));
    m_scrollBox1->setGeometry(8, 8, 521, 297);
    m_scrollBox1->setBackgroundRole(QPalette::Base);
    m_workspace = new WorkspaceView(m_model);
    // setWidget() gives the workspace to the scroll area, which deletes it; that is why it was
    // made without a parent.
    m_scrollBox1->setWidget(m_workspace);
    connect(m_workspace, &WorkspaceView::pressed, this, &EditWallPage::workspacePressed);
    connect(m_workspace, &WorkspaceView::moved, this, &EditWallPage::workspaceMoved);
    connect(m_workspace, &WorkspaceView::released, this, &EditWallPage::workspaceReleased);
    // Keyboard steps carry no mouse position to translate, so they go straight to the editor,
    // unlike the three mouse signals above.
    connect(m_workspace, &WorkspaceView::arrowPressed, m_editor.get(), &WallEditor::nudgeSelection);
    connect(m_workspace, &WorkspaceView::selectionStepped, m_editor.get(),
            &WallEditor::stepSelection);
    connect(m_workspace, &WorkspaceView::screenChosen, m_editor.get(), &WallEditor::chooseScreen);

    auto *listGroup = new QGroupBox(QStringLiteral("Device List"), this);
    listGroup->setObjectName(QStringLiteral("DeviceListGroup"));
    listGroup->setAccessibleName(listGroup->title());
    listGroup->setGeometry(8, 312, 153, 81);
    m_scrollBox2 = new QScrollArea(listGroup);
    m_scrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    m_scrollBox2->setAccessibleName(QStringLiteral("Device List"));
    m_scrollBox2->setGeometry(4, 16, 145, 61);
    m_deviceList = new DeviceListView(m_model);
    m_scrollBox2->setWidget(m_deviceList);
    connect(m_deviceList, &DeviceListView::panelReleased, this, &EditWallPage::devicePanelReleased);

    m_panel = new DevicePropertiesPanel(m_model, this);
    m_panel->setGeometry(168, 312, 361, 81);
    m_panel->setEditor(m_editor.get());

    auto toolButton = [this](const char *name, const QString &accessible, const QPixmap &icon,
                             int x, const char *hint) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(accessible);
        button->setToolTip(QString::fromLatin1(hint));
        button->setIcon(icon);
        button->setIconSize(icon.size());
        button->setGeometry(x, 8, 40, 37);
        // Mouse events of these buttons are taken by eventFilter(), so a drag can begin on the
        // button and end over the workspace. No clicked signal is connected for them.
        button->installEventFilter(this);
        return button;
    };
    m_getMonitor = toolButton("GetMonitor", QStringLiteral("Get Monitor"), pics.getMonitorButton,
                              536, "Click and drag to get a monitor");
    m_getWall = toolButton("GetWall", QStringLiteral("Get Wall"), pics.getWallButton, 576,
                           "Drag to get a new wall, right click to setup");

    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("Refresh"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh configuration"));
    m_refresh->setGeometry(536, 56, 81, 25);
    connect(m_refresh, &QPushButton::clicked, this, &EditWallPage::refresh);

    // A picture button: a small cube with its screen.
    QPixmap cube(22, 18);
    cube.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is made into an icon.
        QPainter paint(&cube);
        paint.setPen(QColor(30, 30, 30));
        paint.setBrush(QColor(150, 150, 160));
        paint.drawPolygon(QPolygon({QPoint(4, 1), QPoint(21, 1), QPoint(17, 5), QPoint(0, 5)}));
        paint.drawPolygon(QPolygon({QPoint(21, 1), QPoint(21, 13), QPoint(17, 17), QPoint(17, 5)}));
        paint.setBrush(QColor(40, 70, 160));
        paint.drawRect(0, 5, 17, 12);
    }
    m_bitBtn11 = new QPushButton(this);
    m_bitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    m_bitBtn11->setAccessibleName(QStringLiteral("Display controller"));
    m_bitBtn11->setAccessibleDescription(
        QStringLiteral("Open the window of the display units and give it the line"));
    m_bitBtn11->setIcon(cube);
    m_bitBtn11->setIconSize(cube.size());
    m_bitBtn11->setGeometry(536, 184, 81, 25);
    // The page only passes this click on as its own signal, as it does for the two buttons below;
    // whoever owns the page carries out the work.
    connect(m_bitBtn11, &QPushButton::clicked, this, &EditWallPage::displayControllerRequested);

    auto *bitBtn1 = new QPushButton(this);
    bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bitBtn1->setAccessibleName(QStringLiteral("Patch Save"));
    bitBtn1->setToolTip(QStringLiteral("Save the configuration into splitter's memory banks"));
    bitBtn1->setIcon(pics.storeButton);
    bitBtn1->setIconSize(pics.storeButton.size());
    bitBtn1->setGeometry(536, 152, 81, 25);
    connect(bitBtn1, &QPushButton::clicked, this, &EditWallPage::patchSaveRequested);

    auto *imgbtn12 = new QPushButton(this);
    imgbtn12->setObjectName(QStringLiteral("imgbtn12"));
    imgbtn12->setAccessibleName(QStringLiteral("Save"));
    imgbtn12->setToolTip(
        QStringLiteral("Save configuration with current name into the computer's disk"));
    imgbtn12->setIcon(diskIcon());
    imgbtn12->setIconSize(QSize(18, 18));
    imgbtn12->setGeometry(536, 120, 81, 25);
    connect(imgbtn12, &QPushButton::clicked, this, &EditWallPage::saveRequested);

    auto *gridLabel = new QLabel(QStringLiteral("Grid Size"), this);
    gridLabel->setObjectName(QStringLiteral("Label1"));
    gridLabel->setGeometry(536, 270, 81, 16);
    m_scrollBar1 = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    m_scrollBar1->setAccessibleName(QStringLiteral("Grid Size"));
    m_scrollBar1->setToolTip(QStringLiteral("Set the paintbox's snap grid"));
    m_scrollBar1->setGeometry(536, 288, 81, 17);
    m_scrollBar1->setRange(0, 4);
    m_scrollBar1->setPageStep(1);
    // Set before the signal is connected, so showGridSize() does not run here and the workspace
    // keeps the divisions it was made with until the bar is moved.
    m_scrollBar1->setValue(1);
    // A scroll bar takes no focus by default; with this it can be reached by Tab and moved with
    // the arrow keys.
    m_scrollBar1->setFocusPolicy(Qt::StrongFocus);
    gridLabel->setBuddy(m_scrollBar1);
    connect(m_scrollBar1, &QScrollBar::valueChanged, this, &EditWallPage::showGridSize);

    m_modesel = new RadioGroup(QStringLiteral("Cursor Mode"),
                               {QStringLiteral("Scene"), QStringLiteral("Geom.")}, this);
    m_modesel->setObjectName(QStringLiteral("modesel"));
    m_modesel->setToolTip(QStringLiteral("Switch between Scene and geometry mode"));
    m_modesel->setGeometry(536, 312, 81, 57);
    m_modesel->setItemIndex(0);
    connect(m_modesel, &RadioGroup::itemIndexChanged, this, [this](int index) {
        // Any index but 1 means Scene, so a group with nothing chosen (-1) would also fall back to
        // it.
        m_editor->setCursorMode(index == 1 ? CursorMode::Geom : CursorMode::Scene);
    });

    m_manual = new QCheckBox(QStringLiteral("Move Wall"), this);
    m_manual->setObjectName(QStringLiteral("manual"));
    m_manual->setAccessibleName(m_manual->text());
    m_manual->setToolTip(QStringLiteral("Allows to control wall blocks in geom. mode"));
    // Wider than the buttons above it, so that the caption is read whole.
    m_manual->setGeometry(536, 376, 92, 17);
    // The box and the editor are tied both ways. This does not go round in circles, because
    // setChecked() with the present state emits no toggled signal.
    connect(m_manual, &QCheckBox::toggled, m_editor.get(), &WallEditor::setMoveWall);
    connect(m_editor.get(), &WallEditor::moveWallChanged, m_manual, &QCheckBox::setChecked);
    connect(m_editor.get(), &WallEditor::wallSizeDialogRequested, this, [this] {
        WallSizeDialog *dialog = wallSizeDialog();
        // There is no dialog until setWallSizeDialog() has supplied a way to make one; the request
        // is then dropped.
        if (!dialog)
            return;
        dialog->show();
        dialog->raise();
    });

    buildMenus();
    // Must come last, when the controls have their final geometry. A control added to the page
    // later has to enter itself in m_places, as addUndoItems() does.
    rememberPlaces();
}

EditWallPage::~EditWallPage() = default;

// Records the base place of the page's direct children and on which side of the workspace they
// lie. The workspace at (8, 8) sized 521x297 has right() 528 and bottom() 304, so Refresh at x 536
// counts as right of it, the device list at y 312 as below it, and the cursor mode group at (536,
// 312) as both.
void EditWallPage::rememberPlaces()
{
    m_workspacePlace = m_scrollBox1->geometry();
    // Only direct children are needed, since deeper ones move with their parent. The popup menus
    // are children too, but they are windows and are skipped.
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        if (control == m_scrollBox1 || control->isWindow())
            continue;
        const QRect rect = control->geometry();
        m_places.push_back({control, rect, rect.left() > m_workspacePlace.right(),
                            rect.top() > m_workspacePlace.bottom()});
    }
}

// Works from the recorded places rather than the present ones, so repeated calls do not add up and
// a zero size restores the first layout. With (100, 50) the workspace grows to 621x347, the device
// list goes down to y 362, Refresh goes right to x 636, and the cursor mode group moves both ways.
void EditWallPage::setExtraSpace(QSize extra)
{
    m_scrollBox1->setGeometry(m_workspacePlace.adjusted(0, 0, extra.width(), extra.height()));
    for (const Place &place : m_places) {
        place.control->setGeometry(place.rect.translated(place.right ? extra.width() : 0,
                                                         place.below ? extra.height() : 0));
    }
}

void EditWallPage::buildMenus()
{
    auto action = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    m_paintpopup = new QMenu(this);
    m_paintpopup->setObjectName(QStringLiteral("paintpopup"));
    action(m_paintpopup, "Snaptogrid1", QStringLiteral("&Snap to grid"),
           [this] { m_editor->snapToGrid(); });
    action(m_paintpopup, "Deselectall1", QStringLiteral("&Deselect all"),
           [this] { m_editor->deselectAll(); });
    action(m_paintpopup, "ClearWorkspace1", QStringLiteral("&Clear Workspace"),
           [this] { m_editor->clearWorkspace(); });

    m_devpopup = new QMenu(this);
    m_devpopup->setObjectName(QStringLiteral("devpopup"));
    QMenu *outputs = m_devpopup->addMenu(QStringLiteral("&Select Output"));
    outputs->setObjectName(QStringLiteral("SelectOutput1"));
    for (int n = 1; n <= 16; ++n) {
        // The number is followed by a fixed 1, so output 1 is named N11 and output 16 is named
        // N161.
        const QByteArray name = "N" + QByteArray::number(n) + "1";
        // Outputs are counted from 1 in the menu but from 0 in m_outputItems and in the editor, so
        // item 16 selects output 15.
        m_outputItems[std::size_t(n - 1)] = action(outputs, name.constData(), QString::number(n),
                                                   [this, n] { m_editor->selectOutput(n - 1); });
    }
    action(m_devpopup, "SelectAll1", QStringLiteral("Select all in &device"),
           [this] { m_editor->selectAllOutputs(); });
    m_devpopup->addSeparator();
    m_removeDevice = action(m_devpopup, "RemoveDevice1", QStringLiteral("&Remove Device"),
                            [this] { m_editor->removeDevice(); });
    // The signal tells only of changes, so the state at the start has to be read once.
    m_removeDevice->setEnabled(m_editor->removeDeviceEnabled());
    connect(m_editor.get(), &WallEditor::removeDeviceEnabledChanged, m_removeDevice,
            &QAction::setEnabled);

    m_monpopup = new QMenu(this);
    m_monpopup->setObjectName(QStringLiteral("monpopup"));
    action(m_monpopup, "Properties2", QStringLiteral("&Properties"),
           [this] { m_editor->showProperties(); });
    action(m_monpopup, "MonitorSettings1", QStringLiteral("&Monitor Settings"),
           [this] { m_editor->openMonitorSettings(); });
    action(m_monpopup, "Delete1", QStringLiteral("&Delete"), [this] { m_editor->deleteMonitor(); });
    action(m_monpopup, "SelectAll2", QStringLiteral("Select &all in Device"),
           [this] { m_editor->selectAllOutputs(); });
    action(m_monpopup, "SelectAllinRow1", QStringLiteral("Select all in &Row"),
           [this] { m_editor->selectAllInRow(); });
}

void EditWallPage::addUndoItems(QAction *undo, QAction *redo)
{
    for (QMenu *menu : {m_paintpopup, m_monpopup}) {
        // The same two actions go into both menus and onto the buttons below, so their enabled
        // state agrees everywhere. They are put before the old first entry, and the separator then
        // lands between Redo and that entry. An empty menu would give null here, which makes Qt
        // append instead.
        QAction *first = menu->actions().value(0);
        menu->insertActions(first, {undo, redo});
        menu->insertSeparator(first);
    }
    // In the empty stretch under the display button; they follow the
    // window's width with the other buttons of the column.
    int x = 536;
    for (auto [action, name, accessible] :
         {std::tuple{undo, "UndoButton", "Undo"}, std::tuple{redo, "RedoButton", "Redo"}}) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setAccessibleName(QString::fromLatin1(accessible));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Reached by Tab only: a mouse click on Undo does not take the focus away from the
        // workspace.
        button->setFocusPolicy(Qt::TabFocus);
        const QRect rect(x, 224, 39, 25);
        button->setGeometry(rect);
        button->show();
        // rememberPlaces() ran in the constructor and does not know these buttons, so they are
        // recorded here with their unshifted place, right of the workspace and not below it.
        m_places.push_back({button, rect, true, false});
        // A width of 39 and a step of 42 leave a gap of 3: the second button starts at 578 and
        // ends at 617, the same edge as the 81 pixel buttons at 536.
        x += 42;
    }
}

// The markers do not exist until the panel makes them, so their mouse events can be routed to
// eventFilter() only from here on.
void EditWallPage::createOutputMarkers()
{
    m_panel->createOutputMarkers();
    for (int n = 0; n < 16; ++n)
        m_panel->outputMarker(n)->installEventFilter(this);
}

// Stores only the way to make the dialog; it is made when wallSizeDialog() is first asked for it.
void EditWallPage::setWallSizeDialog(std::function<WallSizeDialog *()> dialog)
{
    m_makeWallSize = std::move(dialog);
}

WallSizeDialog *EditWallPage::wallSizeDialog()
{
    // Once made, the dialog is reused. If the maker returns null, nothing is kept and the next
    // request tries again.
    if (m_wallSize || !m_makeWallSize)
        return m_wallSize;
    m_wallSize = m_makeWallSize();
    if (!m_wallSize)
        return nullptr;
    // It opens at the size the editor has, which only it changes.
    m_wallSize->rowsBar()->setValue(m_editor->settings().wallRows);
    // Both bars are set before they are connected. Otherwise setting the rows would already send
    // the editor the new rows together with the dialog's old columns.
    m_wallSize->colsBar()->setValue(m_editor->settings().wallCols);
    const auto takeSize = [this] { m_editor->setWallSize(m_wallSize->rows(), m_wallSize->cols()); };
    connect(m_wallSize->rowsBar(), &QScrollBar::valueChanged, this, takeSize);
    connect(m_wallSize->colsBar(), &QScrollBar::valueChanged, this, takeSize);
    // A scroll bar limits a value to its range, so what the dialog now holds is sent back once and
    // the two agree from the start.
    takeSize();
    return m_wallSize;
}

void EditWallPage::setColorChooser(ColorChooser *chooser)
{
    m_panel->setColorChooser(chooser);
}

QPoint EditWallPage::toWorkspace(QPoint globalPos) const
{
    return m_workspace->mapFromGlobal(globalPos);
}

// During a drag the events keep going to the control where the button went down, so the target has
// to be found from the screen position. Null under the pointer means that it is outside this
// application's windows, and a window covering the workspace counts as elsewhere.
DropTarget EditWallPage::dropTarget(QPoint globalPos) const
{
    const QWidget *under = QApplication::widgetAt(globalPos);
    return under && (under == m_workspace || m_workspace->isAncestorOf(under))
               ? DropTarget::Workspace
               : DropTarget::Elsewhere;
}

// Gives the editor two positions: onControl within the widget that received the event, and pos in
// workspace coordinates, which may lie outside the workspace when the event comes from another
// control. The drop target is filled in for a release only; on a press or move it keeps its
// default.
PointerInput EditWallPage::pointerInput(InputControl control, const QMouseEvent *event) const
{
    PointerInput input;
    input.control = control;
    input.button = event->button();
    input.buttons = event->buttons();
    input.modifiers = event->modifiers();
    const QPoint global = event->globalPosition().toPoint();
    input.onControl = event->position().toPoint();
    // The workspace's own coordinates are workspace coordinates.
    input.pos = control == InputControl::Workspace ? input.onControl : toWorkspace(global);
    if (event->type() == QEvent::MouseButtonRelease)
        input.target = dropTarget(global);
    return input;
}

bool EditWallPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Keys, painting and focus changes keep their usual handling; only mouse buttons and moves are
    // taken over.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    // The filter is installed on the two buttons and the markers alone, so what is neither button
    // must be a marker. Its number comes from its Tag property, which reads as 0 if it is missing.
    const InputControl control = watched == m_getWall      ? InputControl::GetWall
                                 : watched == m_getMonitor ? InputControl::GetMonitor
                                                           : InputControl::OutputMarker;
    PointerInput input = pointerInput(control, static_cast<QMouseEvent *>(event));
    if (control == InputControl::OutputMarker)
        input.index = watched->property("Tag").toInt();
    // Qt sends a double click in place of the second press. It is treated as a press, or the
    // editor would get a second release without one. The popup that a release may answer with is
    // not shown from here.
    if (type == QEvent::MouseMove)
        m_editor->move(input);
    else if (type == QEvent::MouseButtonRelease)
        m_editor->release(input);
    else
        m_editor->press(input);
    // The buttons are only drag sources: keep their own press handling
    // (which would emit clicked) out of the way.
    return true;
}

void EditWallPage::workspacePressed(QMouseEvent *event)
{
    m_editor->press(pointerInput(InputControl::Workspace, event));
}

void EditWallPage::workspaceMoved(QMouseEvent *event)
{
    m_editor->move(pointerInput(InputControl::Workspace, event));
}

void EditWallPage::workspaceReleased(QMouseEvent *event)
{
    // The editor decides from the release whether a menu is due; the page only opens it at the
    // pointer.
    showPopup(m_editor->release(pointerInput(InputControl::Workspace, event)).popup,
              event->globalPosition().toPoint());
}

void EditWallPage::devicePanelReleased(int index, QMouseEvent *event)
{
    // The list reports releases only, so the editor gets no press or move for a device panel. The
    // position was measured in the list and is converted to the workspace by way of the screen.
    PointerInput input = pointerInput(InputControl::DevicePanel, event);
    input.index = index;
    showPopup(m_editor->release(input).popup, event->globalPosition().toPoint());
}

void EditWallPage::showPopup(PopupMenu popup, QPoint globalPos)
{
    switch (popup) {
    case PopupMenu::None:
        return;
    case PopupMenu::Monitor:
        m_monpopup->popup(globalPos);
        return;
    case PopupMenu::Workspace:
        m_paintpopup->popup(globalPos);
        return;
    case PopupMenu::Device:
        // What can be removed or selected depends on the editor's state at this moment, so the
        // entries are brought up to date just before the menu opens. popup() returns at once and
        // the choice arrives later through the actions.
        m_removeDevice->setEnabled(m_editor->canRemoveDevice());
        for (int n = 0; n < 16; ++n)
            m_outputItems[std::size_t(n)]->setEnabled(m_editor->canSelectOutput(n));
        m_devpopup->popup(globalPos);
        return;
    }
}

void EditWallPage::refresh()
{
    m_commands.refresh();
}

void EditWallPage::showGridSize()
{
    // Takes the same bar value that snapDivisions() returns, so the grid shown follows the one
    // used for snapping.
    m_workspace->setGridDivisions(m_scrollBar1->value());
}

QPoint EditWallPage::viewOrigin() const
{
    // The bar values are the pixels scrolled away: 100 to the right and 40 down give (100, 40),
    // the workspace point in the upper left corner of the view.
    return {m_scrollBox1->horizontalScrollBar()->value(),
            m_scrollBox1->verticalScrollBar()->value()};
}

int EditWallPage::snapDivisions() const
{
    return m_scrollBar1->value();
}

bool EditWallPage::moveWall() const
{
    return m_manual->isChecked();
}

void EditWallPage::setMoveWall(bool on)
{
    // Goes through the box, whose toggled signal then tells the editor; if the state is already
    // the same, nothing is sent.
    m_manual->setChecked(on);
}

void EditWallPage::xorDraw(XorShape shape, const QRect &rect)
{
    m_workspace->xorDraw(shape, rect);
}

void EditWallPage::clearOverlay()
{
    // The page keeps no record of the shapes passed to xorDraw(), so clearing them is left to a
    // repaint of the workspace.
    m_workspace->repaintAll();
}

void EditWallPage::setSizingCursor(bool on)
{
    if (on)
        m_workspace->setCursor(Qt::SizeFDiagCursor);
    else
        m_workspace->unsetCursor();
}
