/*
 * Packs modifiers, buttons and a double click into one bit set, from which an arrow's step is then
 * chosen by exact match.
 */
#include "core/common/shiftstate.h"

int ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ShiftState::Shift;
    if (modifiers & Qt::AltModifier)
        state |= ShiftState::Alt;
    if (modifiers & Qt::ControlModifier)
        state |= ShiftState::Ctrl;
    if (buttons & Qt::LeftButton)
        state |= ShiftState::Left;
    if (buttons & Qt::RightButton)
        state |= ShiftState::Right;
    if (buttons & Qt::MiddleButton)
        state |= ShiftState::Middle;
    if (doubleClick)
        state |= ShiftState::Double;
    return state;
}

int ArrowStep(int shiftState)
{
    // Left with Shift is 8 + 1 = 9 and steps by 10; adding Ctrl makes 13, which matches no case.
    switch (shiftState) {
    case ShiftState::Left:
        return 1;
    case ShiftState::Left | ShiftState::Shift:
        return 10;
    case ShiftState::Left | ShiftState::Ctrl:
        return 100;
    default:
        return 0;
    }
}
