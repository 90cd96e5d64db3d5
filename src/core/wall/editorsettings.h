#pragma once

enum class CursorMode { Scene, Geom };

// The editor's inputs that the page's controls and the preferences set.
struct EditorSettings
{
    CursorMode cursorMode = CursorMode::Scene;
    // "Move Wall": the next geometry rectangle goes to the group dialog.
    bool moveWall = false;
    // "Global Device Properties": a property change goes to every device.
    bool globalProperties = true;
    // The wall size dialog: rows and columns of the next block (1..4).
    int wallRows = 4;
    int wallCols = 4;
};
