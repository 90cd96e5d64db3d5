/*
 * Compares two workspace states and picks the words for the step between them. The number of
 * devices decides first; when it is equal, devices and outputs are compared in pairs and counted
 * by kind of change. A single kind names itself, several are folded into a count of changed
 * screens, and device properties are named when nothing else was found.
 */
#include "core/wall/changedescription.h"

#include "core/wall/wallmodel.h"
#include "core/wall/workspacestate.h"

#include <QStringList>

namespace {

// `one` is the whole phrase for a count of 1, article or number included: 1 gives "a screen", 3
// gives "3 screens".
QString Counted(int n, const char *one, const char *many)
{
    return n == 1 ? QString::fromLatin1(one)
                  : QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(many));
}

} // namespace

QString DescribeChange(const WorkspaceState &before, const WorkspaceState &after)
{
    const auto &was = before.walls();
    const auto &is = after.walls();
    // One empty device left of several counts as a clearing. If the device left still has a screen
    // in use, the step falls through to the removal below.
    if (is.size() == 1 && was.size() > 1) {
        bool empty = true;
        for (const WorkspaceState::Output &output : is[0].outputs)
            empty = empty && !output.inUse;
        if (empty)
            return QStringLiteral("clearing of the workspace");
    }
    if (is.size() > was.size())
        return QStringLiteral("addition of ")
               + Counted(int(is.size() - was.size()), "a device", "devices");
    if (is.size() < was.size())
        return QStringLiteral("removal of ")
               + Counted(int(was.size() - is.size()), "a device", "devices");

    // Both states have the same number of devices from here on, so the index w is valid in both.
    int placed = 0, removed = 0, moved = 0, adjusted = 0, coloured = 0, rows = 0, changed = 0;
    QList<std::size_t> devices;
    for (std::size_t w = 0; w < was.size(); ++w) {
        for (std::size_t n = 0; n < 16; ++n) {
            const WorkspaceState::Output &a = was[w].outputs[n];
            const WorkspaceState::Output &b = is[w].outputs[n];
            bool any = false;
            // A screen that came into use or went out of it counts as that alone. One unused in
            // both states is skipped, even if its stored values differ.
            if (a.inUse != b.inUse) {
                ++(b.inUse ? placed : removed);
                any = true;
            } else if (b.inUse) {
                if (a.left != b.left || a.top != b.top) {
                    ++moved;
                    any = true;
                }
                if (a.hpos != b.hpos || a.hzoom != b.hzoom) {
                    ++adjusted;
                    any = true;
                }
                if (a.colorFlag != b.colorFlag) {
                    ++coloured;
                    any = true;
                }
            }
            // Counts a screen once however many kinds it adds to: one both moved and recoloured
            // raises `moved`, `coloured` and `changed` by 1 each.
            changed += any ? 1 : 0;
        }
        // A row whose position and zoom both differ still adds just 1.
        for (std::size_t r = 0; r < 4; ++r)
            rows += was[w].vpos[r] != is[w].vpos[r] || was[w].vzoom[r] != is[w].vzoom[r];
        if (was[w].properties != is[w].properties || was[w].washColor != is[w].washColor)
            devices << w;
    }

    QStringList kinds;
    if (placed)
        kinds << QStringLiteral("placement of ") + Counted(placed, "a screen", "screens");
    if (removed)
        kinds << QStringLiteral("removal of ") + Counted(removed, "a screen", "screens");
    if (moved)
        kinds << QStringLiteral("move of ") + Counted(moved, "1 screen", "screens");
    if (adjusted)
        kinds << QStringLiteral("adjustment of ") + Counted(adjusted, "1 screen", "screens");
    if (coloured)
        kinds << QStringLiteral("colour change of ") + Counted(coloured, "1 screen", "screens");
    // What a screen put in or taken out of use brings with it (its zoom,
    // its row's values) is part of that.
    if (rows && !placed && !removed)
        kinds << QStringLiteral("adjustment of ") + Counted(rows, "1 row", "rows");
    // A property a gesture on the screens set on the way (a block's
    // columns) is part of that gesture.
    if (kinds.size() == 1)
        return kinds[0];
    // Rows supply at most one of the kinds, so two or more include a change of a screen and the
    // count is at least 1. One screen moved and another recoloured read "change of 2 screens".
    if (kinds.size() > 1)
        return QStringLiteral("change of ") + Counted(changed, "1 screen", "screens");
    if (devices.size() == 1)
        return QStringLiteral("property change of device ") + DeviceNumberText(int(devices[0]));
    if (devices.size() > 1)
        return QStringLiteral("property change of %1 devices").arg(devices.size());
    return QStringLiteral("change of the workspace");
}
