#include "core/wall/gesturearbiter.h"

Verdict GestureArbiter::verdict(GestureKind gesture, InputKind kind,
                                const PointerInput &input) const
{
    const bool idle = gesture == GestureKind::None;
    switch (kind) {
    case InputKind::Key:
    case InputKind::ScreenChoice:
        return {idle ? InputAction::Act : InputAction::Ignore};
    case InputKind::Move:
        return {idle ? InputAction::Ignore : InputAction::Follow};
    case InputKind::Press:
        // The colour chooser opens for the left button alone, without a
        // key held, as for Space.
        if (input.control == InputControl::ColourShape) {
            return {idle && input.buttons == Qt::LeftButton && input.modifiers == Qt::NoModifier
                        ? InputAction::Act
                        : InputAction::Ignore};
        }
        // The device panels answer at the release.
        if (input.control == InputControl::DevicePanel)
            return {};
        // Another button while one is held belongs to the gesture under way,
        // and so does its release.
        if (input.buttons != input.button)
            return {};
        return {idle ? InputAction::Press : InputAction::Rejoin};
    case InputKind::Release:
        break;
    }

    // A device panel takes no press of its own: its popup opens at a right
    // release, once no gesture is under way.
    if (input.control == InputControl::DevicePanel) {
        return idle && input.button == Qt::RightButton
                   ? Verdict{InputAction::Act, PopupMenu::Device}
                   : Verdict{};
    }
    // A popup opened with a button still held would take that button's
    // release as a choice of the item under the mouse.
    const bool popupAllowed
        = idle && input.button == Qt::RightButton && input.buttons == Qt::NoButton;
    if (!m_held || input.button != m_held->button)
        return {};
    if (!popupAllowed || m_held->rejoined || m_held->control != InputControl::Workspace)
        return {InputAction::End};
    if (!m_held->overMonitor)
        return {InputAction::End, PopupMenu::Workspace};
    return {InputAction::End,
            m_held->monitor && m_held->monitor->inUse ? PopupMenu::Monitor : PopupMenu::None};
}

void GestureArbiter::record(InputKind kind, const PointerInput &input, Verdict verdict,
                            Monitor *under)
{
    if (kind == InputKind::Press && verdict.action == InputAction::Press) {
        const bool onWorkspace = input.control == InputControl::Workspace;
        m_held = HeldPress{input.control, input.button, onWorkspace && under,
                           onWorkspace ? under : nullptr, false};
    } else if (kind == InputKind::Press && verdict.action == InputAction::Rejoin) {
        m_held = HeldPress{input.control, input.button, false, nullptr, true};
    } else if (kind == InputKind::Release && verdict.action == InputAction::End) {
        m_held.reset();
    }
}

void GestureArbiter::forget(const Device &wall)
{
    if (m_held && m_held->monitor && m_held->monitor->device == &wall)
        m_held->monitor = nullptr;
}
