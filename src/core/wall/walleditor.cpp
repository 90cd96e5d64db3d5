/*
 * Takes the input of the wall page and passes it on under three conditions: the lock is off, the
 * arbiter's verdict allows it where one is asked for, and changes are bracketed as steps of the
 * history. Pointer input comes through press, move and release; the verdict decides whether the
 * gesture machine is called, and the arbiter remembers the press until its release. Keyboard and
 * popup actions go to the commands, property clicks to the line requests. A step opened by a press
 * stays open until the gesture machine is idle again, so a whole drag is one step.
 */
#include "core/wall/walleditor.h"

#include "core/common/operateonly.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

#include <algorithm>

// The gesture machine keeps a reference to m_settings, so setMoveWall and setWallSize affect it
// without a further call.
WallEditor::WallEditor(WallModel &model, FrameSink &line, EditorHost &host, QObject *parent)
    : QObject(parent), m_model(model), m_grid(model, host), m_line(model, line),
      m_gestures(model, m_grid, m_line, host, m_settings), m_commands(model, m_grid, m_line)
{
    connect(&m_model, &WallModel::wallAboutToBeRemoved, this, &WallEditor::forget);
    connect(&m_gestures, &GestureMachine::wallSizeDialogRequested, this,
            &WallEditor::wallSizeDialogRequested);
    connect(&m_gestures, &GestureMachine::groupHandedOver, this, &WallEditor::groupHandedOver);
    connect(&m_gestures, &GestureMachine::groupApplyRequested, this,
            &WallEditor::groupApplyRequested);
    // Handled here rather than passed on, because the setting lives in this class; setMoveWall
    // then announces the change.
    connect(&m_gestures, &GestureMachine::moveWallUsed, this, [this] { setMoveWall(false); });
    connect(&m_commands, &WorkspaceCommands::monitorPropertiesRequested, this,
            &WallEditor::monitorPropertiesRequested);
    connect(&m_commands, &WorkspaceCommands::monitorPropertiesHideRequested, this,
            &WallEditor::monitorPropertiesHideRequested);
    connect(&m_commands, &WorkspaceCommands::monitorSettingsRequested, this,
            &WallEditor::monitorSettingsRequested);
    connect(&m_commands, &WorkspaceCommands::removeDeviceEnabledChanged, this,
            &WallEditor::removeDeviceEnabledChanged);
}

// Begins a step only when there is a history and none is open. The release of a drag therefore
// joins the step its press began.
WallEditor::GestureStep::GestureStep(WallEditor &editor) : m_editor(editor)
{
    if (m_editor.m_history && !m_editor.m_stepOpen) {
        m_editor.m_stepOpen = true;
        m_editor.m_history->begin();
    }
}

// Ends the step only once no gesture is running. After a press that started a drag it stays open,
// and the GestureStep in endDrag closes it; a command outside a drag begins and ends its step in
// one call.
WallEditor::GestureStep::~GestureStep()
{
    if (m_editor.m_stepOpen && m_editor.m_gestures.idle()) {
        m_editor.m_stepOpen = false;
        m_editor.m_history->end();
    }
}

void WallEditor::setMoveWall(bool on)
{
    // An unchanged value emits nothing, so a control that answers moveWallChanged by setting the
    // same value causes no loop.
    if (m_settings.moveWall == on)
        return;
    m_settings.moveWall = on;
    emit moveWallChanged(on);
}

// Sizes outside 1 to 4 are pulled to the nearest limit: 0 becomes 1 and 7 becomes 4.
void WallEditor::setWallSize(int rows, int cols)
{
    m_settings.wallRows = std::clamp(rows, 1, 4);
    m_settings.wallCols = std::clamp(cols, 1, 4);
}

// The arbiter's held press can point to a monitor of this wall, which release() would dereference
// for the popup. The pointers have to go before the wall does.
void WallEditor::forget(const Device &wall)
{
    m_gestures.forget(wall);
    m_commands.forget(wall);
    m_arbiter.forget(wall);
}

bool WallEditor::refuses()
{
    return Refuses(m_lock, QStringLiteral("Editing the wall"));
}

bool WallEditor::locked() const
{
    return m_lock && m_lock->isOn();
}

// --- Inputs as the controls forward them -----------------------------------

Verdict WallEditor::verdict(InputKind kind, const PointerInput &input) const
{
    // Asking for a verdict records nothing, so press and release call record() themselves.
    if (locked())
        return {};
    const Verdict verdict = m_arbiter.verdict(gesture(), kind, input);
    // A panel of a device that is no more opens nothing.
    if (verdict.popup == PopupMenu::Device && (input.index < 0 || input.index >= m_model.count()))
        return {};
    return verdict;
}

Verdict WallEditor::press(const PointerInput &input)
{
    if (refuses())
        return {};
    // Looked up before the press is carried out, so that the arbiter and pressControl get the same
    // monitor, whatever the press changes on the workspace.
    Monitor *under = input.control == InputControl::Workspace
                         ? WorkspaceGrid::monitorAt(m_model, input.pos)
                         : nullptr;
    const Verdict verdict = this->verdict(InputKind::Press, input);
    // Recorded whatever the verdict is, since a press that starts no drag may still lead to a
    // popup at its release.
    m_arbiter.record(InputKind::Press, input, verdict, under);
    if (verdict.action == InputAction::Press)
        pressControl(input, under);
    return verdict;
}

void WallEditor::pressControl(const PointerInput &input, Monitor *under)
{
    switch (input.control) {
    case InputControl::GetWall:
        pressGetWall(input.button, input.buttons, input.modifiers, input.onControl);
        break;
    case InputControl::GetMonitor:
        pressGetMonitor(input.buttons, input.modifiers, input.onControl);
        break;
    case InputControl::OutputMarker:
        pressOutputMarker(input.index, input.buttons, input.modifiers, input.onControl);
        break;
    case InputControl::Workspace:
        // A monitor expects the position relative to its own corner: (100, 60) on a monitor at
        // (96, 48) becomes (4, 12). The empty workspace takes it unchanged.
        if (under)
            pressMonitor(*under, input.buttons, input.modifiers,
                         input.pos - QPoint(under->left, under->top));
        else
            pressWorkspace(input.buttons, input.pos);
        break;
    // These controls start no gesture when pressed.
    case InputControl::DevicePanel:
    case InputControl::ColourShape:
        break;
    }
}

Verdict WallEditor::move(const PointerInput &input)
{
    const Verdict verdict = this->verdict(InputKind::Move, input);
    if (verdict.action != InputAction::Follow)
        return verdict;
    // A rectangle begun on the empty workspace has its own move call; the other gestures share
    // moveDrag.
    if (drawingOnWorkspace())
        moveOnWorkspace(input.pos);
    else
        moveDrag(input.pos);
    return verdict;
}

Verdict WallEditor::release(const PointerInput &input)
{
    // The verdict is taken while the gesture still runs; after endPress the arbiter would be asked
    // about a different state.
    const Verdict verdict = this->verdict(InputKind::Release, input);
    // A copy made before record() is told of the release, so the code below still knows which
    // press it belongs to.
    const std::optional<HeldPress> held = m_arbiter.held();
    m_arbiter.record(InputKind::Release, input, verdict, nullptr);
    if (verdict.action == InputAction::End && held)
        endPress(*held, input.target);
    // The popup opens after the gesture has ended. For a device, verdict() has already checked
    // that the index is in range.
    if (verdict.popup == PopupMenu::Monitor && held && held->monitor)
        openMonitorPopup(*held->monitor);
    else if (verdict.popup == PopupMenu::Device)
        openDevicePopup(m_model.wall(input.index));
    return verdict;
}

// Goes by the gesture that is running, not by the control pressed, because a press need not have
// started one.
void WallEditor::endPress(const HeldPress &held, DropTarget target)
{
    switch (gesture()) {
    case GestureKind::None:
        // The empty workspace repaints at every release of its press.
        if (held.control == InputControl::Workspace && !held.overMonitor)
            releaseWorkspace();
        break;
    case GestureKind::WorkspaceRectangle:
        releaseWorkspace();
        break;
    default:
        endDrag(target);
        break;
    }
}

// --- Gestures ---------------------------------------------------------------

void WallEditor::pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (locked())
        return;
    // The step needs a name: a temporary would be destroyed before the next line, while this one
    // asks idle() after the press has been handled.
    const GestureStep step(*this);
    m_gestures.pressGetWall(button, buttons, modifiers, pos);
}

void WallEditor::pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                 QPoint pos)
{
    if (locked())
        return;
    const GestureStep step(*this);
    m_gestures.pressGetMonitor(buttons, modifiers, pos);
}

void WallEditor::pressOutputMarker(int output, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (locked())
        return;
    const GestureStep step(*this);
    m_gestures.pressOutputMarker(output, buttons, modifiers, pos);
}

void WallEditor::pressMonitor(Monitor &monitor, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (locked())
        return;
    const GestureStep step(*this);
    m_gestures.pressMonitor(monitor, buttons, modifiers, pos);
}

void WallEditor::endDrag(DropTarget target)
{
    if (locked())
        return;
    // Declared before the drag ends and destroyed after it, so the destructor finds the machine
    // idle and closes the step of the press.
    const GestureStep step(*this);
    m_gestures.endDrag(target);
}

void WallEditor::pressWorkspace(Qt::MouseButtons buttons, QPoint pos)
{
    if (locked())
        return;
    const GestureStep step(*this);
    m_gestures.pressWorkspace(buttons, pos);
}

void WallEditor::releaseWorkspace()
{
    if (locked())
        return;
    // endPress also comes here when no rectangle was started; the step is then begun and ended
    // within this call.
    const GestureStep step(*this);
    m_gestures.releaseWorkspace();
}

// --- Keyboard and screen readers --------------------------------------------

bool WallEditor::nudgeSelection(QPoint steps)
{
    // The lock is tested first, so the arbiter is not asked while editing is refused. Either
    // refusal returns false before a step is opened.
    if (refuses() || verdict(InputKind::Key).action != InputAction::Act)
        return false;
    // Moved screens are a change of the workspace like a drop.
    const GestureStep step(*this);
    return m_commands.nudgeSelection(steps);
}

bool WallEditor::stepSelection(bool forward)
{
    // No step is opened here or in chooseScreen, so neither adds a begin or end to the history.
    return !refuses() && verdict(InputKind::Key).action == InputAction::Act
           && m_commands.stepSelection(forward);
}

bool WallEditor::chooseScreen(const Monitor &monitor)
{
    return !refuses() && verdict(InputKind::ScreenChoice).action == InputAction::Act
           && m_commands.chooseScreen(monitor);
}

// --- Popups and the Device Properties panel ---------------------------------

void WallEditor::snapToGrid()
{
    if (refuses())
        return;
    const GestureStep step(*this);
    m_commands.snapToGrid();
}

void WallEditor::clearWorkspace()
{
    if (refuses())
        return;
    // Asked before the step is opened, so a clear that is not allowed leaves the history
    // untouched.
    if (!m_commands.mayClearWorkspace())
        return;
    const GestureStep step(*this);
    m_commands.clearWorkspace();
}

void WallEditor::removeDevice()
{
    if (refuses())
        return;
    const GestureStep step(*this);
    m_commands.removeDevice();
}

void WallEditor::deleteMonitor()
{
    if (refuses())
        return;
    const GestureStep step(*this);
    m_commands.deleteMonitor();
}

void WallEditor::toggleProperty(DeviceProperty property)
{
    if (refuses())
        return;
    // With globalProperties on, the changes to all devices fall within this one step.
    const GestureStep step(*this);
    m_line.toggleProperty(property, m_settings.globalProperties);
}

void WallEditor::chooseColour(Rgb rgb)
{
    if (refuses())
        return;
    const GestureStep step(*this);
    m_line.chooseColour(rgb, m_settings.globalProperties);
}
