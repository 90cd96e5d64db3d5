#pragma once

#include <QPoint>
#include <QRect>

// The workspace every screen in use lies on, in workspace coordinates.
inline constexpr int WorkspaceWidth = 800;
inline constexpr int WorkspaceHeight = 600;

// How the editor's overlay shapes look. Drawing a shape a second time
// erases it (exclusive-or); a repaint of the workspace clears them all.
enum class XorShape {
    Frame, // a rectangle outline, pen width 1: where a group started
    Block, // a filled rectangle: a group member's outline during the move
    // Pen width 4: the rectangle and the ellipse inscribed in it. The rect
    // runs from the rectangle's origin with size corner - origin; that size
    // may be zero or negative (a backwards drag): draw rect.normalized().
    Figure,
};

// What only the view of the workspace can answer or do for the editor. The
// Edit Wall page implements it; tests implement it with plain fields.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // Workspace coordinates of the visible part's top-left corner.
    virtual QPoint viewOrigin() const = 0;
    // The grid size: grid divisions per monitor, 0 = no grid.
    virtual int snapDivisions() const = 0;
    virtual void xorDraw(XorShape shape, const QRect &rect) = 0;
    // Takes every overlay shape away by repainting the workspace.
    virtual void clearOverlay() = 0;
    // The diagonal sizing cursor over the workspace while a rectangle grows.
    virtual void setSizingCursor(bool on) = 0;
};
