#pragma once

#include <QtCore/qnamespace.h>

// The toolkit's shift-state set of a mouse or key event. Arrow buttons pick
// their step by comparing the whole set, so a press with an extra key or
// button held (Alt, a second button, a double click) steps by nothing.
namespace ShiftState {
constexpr int Shift = 1;
constexpr int Alt = 2;
constexpr int Ctrl = 4;
constexpr int Left = 8;
constexpr int Right = 16;
constexpr int Middle = 32;
constexpr int Double = 64;
} // namespace ShiftState

// The set for an event. Keys other than Shift, Alt and Ctrl are not part
// of it.
int ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                 bool doubleClick = false);

// The step of an arrow press: left button alone 1, with Shift 10, with
// Ctrl 100; any other state 0.
int ArrowStep(int shiftState);
