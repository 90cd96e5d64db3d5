#pragma once

#include <QString>

class WorkspaceState;

// What a step of the workspace did, in words after "Undo " or "Redo ":
// "move of 3 screens", "removal of a device", "property change of
// device 001". Read from the two states, so every gesture is named the
// same way however it was made.
QString DescribeChange(const WorkspaceState &before, const WorkspaceState &after);
