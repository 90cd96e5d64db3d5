/*
 * Turns popup and keyboard commands into changes of the model, and asks the line requests for the
 * frames that go with them. Device commands work on the model's current wall, so opening a popup
 * makes its device current first. Monitor popup commands work on m_popupMonitor, which
 * openMonitorPopup sets and forget clears when its device goes; until a popup was opened they do
 * nothing.
 */
#include "core/wall/workspacecommands.h"

#include "core/common/messageboxes.h"
#include "core/wall/linerequests.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacegrid.h"

QString MonitorPropertiesCaption(const Monitor &monitor)
{
    // The model counts outputs, rows and columns from zero, the caption from one.
    return QStringLiteral("properties for monitor number %1 (Row %2,Column %3)")
        .arg(monitor.outputNumber + 1)
        .arg(monitor.row() + 1)
        .arg(monitor.column() + 1);
}

WorkspaceCommands::WorkspaceCommands(WallModel &model, WorkspaceGrid &grid, LineRequests &line,
                                     QObject *parent)
    : QObject(parent), m_model(model), m_grid(grid), m_line(line)
{
    // "Remove Device" comes on with the second device, however it came; a
    // removal that leaves one device turns it off again.
    connect(&m_model, &WallModel::devicesChanged, this, [this] {
        if (m_model.count() > 1)
            setRemoveDeviceEnabled(true);
    });
}

// Needs a current wall, as the pointer is followed without a test; nudgeSelection checks for one
// before it calls this.
Device &WorkspaceCommands::current() const
{
    return *m_model.currentWall();
}

void WorkspaceCommands::setRemoveDeviceEnabled(bool enabled)
{
    if (m_removeEnabled == enabled)
        return;
    m_removeEnabled = enabled;
    emit removeDeviceEnabledChanged(enabled);
}

void WorkspaceCommands::forget(const Device &wall)
{
    // Reads the remembered monitor to find its device, so this must run before the wall and its
    // monitors are destroyed.
    if (m_popupMonitor && m_popupMonitor->device == &wall)
        m_popupMonitor = nullptr;
}

// --- Workspace popup --------------------------------------------------------

void WorkspaceCommands::snapToGrid()
{
    m_grid.snapToGrid();
}

void WorkspaceCommands::deselectAll()
{
    // Goes through all devices, not just the current one, since screens of several can be selected
    // at once.
    for (const auto &wall : m_model.devices())
        m_model.deselectAllOutputs(*wall);
}

bool WorkspaceCommands::mayClearWorkspace()
{
    // With no boxes set the answer is yes at once. Otherwise anything but Yes keeps the workspace.
    return !m_boxes
           || m_boxes->ask(MessageBoxes::Kind::Confirmation, QStringLiteral("Clear the workspace?"),
                           MessageBoxes::Buttons::YesNo,
                           QStringLiteral("Every device but 001 is removed, and the screens of 001 "
                                          "are taken out of use."))
                  == MessageBoxes::Answer::Yes;
}

// Does not ask by itself; a caller that wants the question calls mayClearWorkspace first.
void WorkspaceCommands::clearWorkspace()
{
    m_model.clear();
    m_line.selectDevice(m_model.wall(0));
}

// --- Device popup -----------------------------------------------------------

void WorkspaceCommands::openDevicePopup(Device &wall)
{
    m_line.switchCurrentWall(wall);
}

bool WorkspaceCommands::canSelectOutput(int output) const
{
    // The range test comes first, so an output number outside 0..15 is never looked up.
    return output >= 0 && output <= 15 && current().output(output).inUse;
}

void WorkspaceCommands::selectOutput(int output)
{
    m_model.selectOutput(current(), output);
}

void WorkspaceCommands::selectAllOutputs()
{
    m_model.selectAllOutputs(current());
}

bool WorkspaceCommands::canRemoveDevice() const
{
    return m_model.count() > 1 && m_model.currentWall() != &m_model.wall(0);
}

void WorkspaceCommands::removeDevice()
{
    if (m_model.count() <= 1)
        return;
    Device &doomed = current();
    // The first device stays for the life of the program.
    if (&doomed == &m_model.wall(0))
        return;
    m_model.removeWall(doomed);
    // The devicesChanged handler only switches the command on, so switching it off after the last
    // possible removal is done here.
    if (m_model.count() == 1)
        setRemoveDeviceEnabled(false);
    // The devices behind the removed one answer to their new addresses from
    // now on; nothing but this select frame is sent.
    m_line.selectDevice(m_model.wall(0));
}

// --- Monitor popup ----------------------------------------------------------

void WorkspaceCommands::openMonitorPopup(Monitor &monitor)
{
    // The switch must come first: the two calls after it take the current device to be the
    // monitor's own.
    m_line.switchCurrentWall(*monitor.device);
    m_model.deselectAllOutputs(current());
    m_model.selectOutput(current(), monitor.outputNumber);
    m_popupMonitor = &monitor;
}

void WorkspaceCommands::showProperties()
{
    if (m_popupMonitor)
        emit monitorPropertiesRequested(m_popupMonitor);
}

void WorkspaceCommands::openMonitorSettings()
{
    emit monitorSettingsRequested();
}

void WorkspaceCommands::deleteMonitor()
{
    if (!m_popupMonitor)
        return;
    // Whether an output is in use is not part of any frame: nothing is sent.
    m_model.hideOutput(*m_popupMonitor->device, m_popupMonitor->outputNumber);
    // The monitor object lives as long as its device, so m_popupMonitor stays set after the output
    // goes out of use.
    emit monitorPropertiesHideRequested();
}

void WorkspaceCommands::selectAllInRow()
{
    if (!m_popupMonitor)
        return;
    const int row = m_popupMonitor->row();
    // Outputs are numbered row by row, four to a row, so row 1 covers 4 to 7. Outputs not in use
    // are skipped by the model, and screens selected before stay selected.
    for (int c = 0; c < 4; ++c)
        m_model.selectOutput(*m_popupMonitor->device, 4 * row + c);
}

// --- Keyboard ---------------------------------------------------------------

bool WorkspaceCommands::nudgeSelection(QPoint steps)
{
    // The order matters: current() may be called only once a current wall is known to exist. When
    // the grid moves nothing, no refresh is sent.
    if (steps.isNull() || !m_model.currentWall() || !m_grid.nudge(current(), steps))
        return false;
    m_line.updateWall();
    return true;
}

bool WorkspaceCommands::stepSelection(bool forward)
{
    const Monitor *next = m_grid.steppedScreen(forward);
    // With no screen to step to, the pointer is null and the answer false.
    return next && chooseScreen(*next);
}

bool WorkspaceCommands::chooseScreen(const Monitor &monitor)
{
    if (!monitor.device || !monitor.inUse)
        return false;
    Device &wall = *monitor.device;
    m_line.switchCurrentWall(wall);
    // Clearing before selecting leaves this screen as the only one selected in its device, even if
    // that device was current already.
    m_model.deselectAllOutputs(wall);
    m_model.selectOutput(wall, monitor.outputNumber);
    return true;
}
