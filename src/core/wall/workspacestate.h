#pragma once

#include "core/wall/wall.h"

#include <array>
#include <vector>

class WallModel;

// The whole workspace at one moment: what the effect file keeps of each
// wall, and what only the screen shows (the current wall, the selection,
// the pictures and the stacking order), so that putting it back leaves
// the workspace exactly as it was.
class WorkspaceState
{
public:
    struct Output
    {
        // Kept in the effect file.
        quint16 hpos = 0;
        quint16 hzoom = 0;
        int left = 0;
        int top = 0;
        bool inUse = false;
        bool colorFlag = false;
        // Shown only.
        bool selected = false;
        Picture picture = Picture::Normal;
        quint64 z = 0;
    };
    struct Wall
    {
        std::array<Output, 16> outputs{};
        std::array<quint16, 4> vpos{};
        std::array<quint16, 4> vzoom{};
        quint16 properties = 0;
        quint16 washColor = 0;
        Picture picture = Picture::Normal;
    };

    static WorkspaceState of(const WallModel &model);
    // Through the model, which announces it as one change of the device
    // list and of the current wall.
    void restore(WallModel &model) const;

    // The same effect file would be written for both.
    bool sameFileAs(const WorkspaceState &other) const;
    // Exactly the same workspace, on the file and on the screen.
    bool operator==(const WorkspaceState &other) const;

    const std::vector<Wall> &walls() const { return m_walls; }
    std::size_t current() const { return m_current; }

private:
    std::vector<Wall> m_walls;
    std::size_t m_current = 0;
};
