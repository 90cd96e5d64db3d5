#pragma once

#include "core/wall/dragstate.h"

#include <QPoint>

#include <optional>

// The controls of the Edit Wall page the mouse meets.
enum class InputControl {
    GetWall,
    GetMonitor,
    OutputMarker,
    Workspace,
    DevicePanel,
    ColourShape, // the wash colour of the Device Properties panel
};

// What reached the editor: a mouse press, move or release, a key on the
// workspace, or a screen chosen by a screen reader.
enum class InputKind { Press, Move, Release, Key, ScreenChoice };

// One input from the mouse as the control it reached forwards it.
struct PointerInput
{
    InputControl control = InputControl::Workspace;
    Qt::MouseButton button = Qt::NoButton;   // the button pressed or released
    Qt::MouseButtons buttons = Qt::NoButton; // the buttons held after it
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QPoint pos;                                // the mouse in workspace coordinates
    QPoint onControl;                          // the mouse on the pressed button or marker
    int index = -1;                            // the marker's output, or the device panel's device
    DropTarget target = DropTarget::Elsewhere; // what lies under a release
};

// What an input may do now.
enum class InputAction {
    Ignore, // nothing happens
    Press,  // the press goes to its control, which may start a gesture
    // The gesture in progress lost its release (the window lost the
    // mouse): this press starts nothing, and its release ends that gesture.
    Rejoin,
    Follow, // the gesture in progress follows the mouse
    End,    // the release of the held press; the gesture in progress ends with it
    Act,    // a key, a screen reader's choice or a device panel's popup acts
};

// The popup an input opens.
enum class PopupMenu { None, Monitor, Workspace, Device };

struct Verdict
{
    InputAction action = InputAction::Ignore;
    PopupMenu popup = PopupMenu::None;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// The press whose release is awaited.
struct HeldPress
{
    InputControl control = InputControl::Workspace;
    Qt::MouseButton button = Qt::NoButton;
    bool overMonitor = false;   // a press on a monitor in use on the workspace
    Monitor *monitor = nullptr; // that monitor; none once its wall went away
    bool rejoined = false;      // the press rejoined a gesture that lost its release
};

// Decides which input acts when the mouse, the keyboard and the popups
// meet: one gesture at a time, its own button's release ends it, the
// presses and releases of other buttons meanwhile belong to it, keys and
// screen readers wait for it, and no popup opens during it; the
// workspace's popups open only at a release with no button held.
class GestureArbiter
{
public:
    // What `input` of `kind` does with `gesture` in progress.
    Verdict verdict(GestureKind gesture, InputKind kind, const PointerInput &input) const;
    // Keeps the press a verdict let through, with the monitor in use under
    // it on the workspace, until its release ends it.
    void record(InputKind kind, const PointerInput &input, Verdict verdict, Monitor *under);

    const std::optional<HeldPress> &held() const { return m_held; }
    void forget(const Device &wall);

private:
    std::optional<HeldPress> m_held;
};
