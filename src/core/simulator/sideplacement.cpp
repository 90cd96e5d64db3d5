/*
 * Finds a spot for one rectangle next to another within a bounding area. PlaceBeside limits the
 * sizes, then tries the sides in order: Room cuts out the free strip, Holds tests whether a size
 * fits it, and Against puts the rectangle there, shrunk to the strip if need be. Area ranks the
 * shrunken candidates. No state is kept between calls.
 */
#include "core/simulator/sideplacement.h"

#include <algorithm>
#include <array>

namespace {

enum class Side { Right, Left, Below, Above };

// The part of `area` on that side of `of`.
QRect Room(const QRect &of, Side side, const QRect &area)
{
    // QRect's right() and bottom() are inclusive, hence the + 1 and - 1: a frame 1000 wide at x 0
    // has right() 999, so its right strip starts at 1000.
    switch (side) {
    case Side::Right:
        return QRect(QPoint(of.right() + 1, area.top()), area.bottomRight());
    case Side::Left:
        return QRect(area.topLeft(), QPoint(of.left() - 1, area.bottom()));
    case Side::Below:
        return QRect(QPoint(area.left(), of.bottom() + 1), area.bottomRight());
    case Side::Above:
        return QRect(area.topLeft(), QPoint(area.right(), of.top() - 1));
    }
    return {};
}

// `size` in `room`, against `of` and lined up with its top or left edge as
// far as the room allows.
QRect Against(const QRect &of, Side side, QSize size, const QRect &room)
{
    // Bounding to the room first keeps each clamp's lower limit from passing its upper one, which
    // std::clamp requires.
    size = size.boundedTo(room.size());
    QRect r(QPoint(), size);
    switch (side) {
    case Side::Right:
        r.moveLeft(room.left());
        break;
    case Side::Left:
        r.moveRight(room.right());
        break;
    case Side::Below:
        r.moveTop(room.top());
        break;
    case Side::Above:
        r.moveBottom(room.bottom());
        break;
    }
    if (side == Side::Right || side == Side::Left)
        r.moveTop(std::clamp(of.top(), room.top(), room.bottom() + 1 - size.height()));
    else
        r.moveLeft(std::clamp(of.left(), room.left(), room.right() + 1 - size.width()));
    return r;
}

qint64 Area(const QRect &r)
{
    // An empty rectangle may have two negative sides, whose product would look like a real area.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

bool Holds(const QRect &room, QSize size)
{
    return room.width() >= size.width() && room.height() >= size.height();
}

} // namespace

QRect PlaceBeside(const QRect &main, const QRect &keepClear, QSize wanted, QSize least,
                  const QRect &area)
{
    least = least.boundedTo(area.size());
    wanted = wanted.expandedTo(least).boundedTo(area.size());
    // Beside first; below or above only where neither side has room.
    constexpr std::array<std::array<Side, 2>, 2> ways{
        {{Side::Right, Side::Left}, {Side::Below, Side::Above}}};
    for (const QRect &of : {main, keepClear}) {
        for (const auto &sides : ways) {
            QRect best;
            for (Side side : sides) {
                const QRect room = Room(of, side, area);
                if (Holds(room, wanted))
                    return Against(of, side, wanted, room);
                // Strictly greater, so on a tie the side listed first stays.
                if (Holds(room, least) && Area(Against(of, side, wanted, room)) > Area(best))
                    best = Against(of, side, wanted, room);
            }
            if (!best.isEmpty())
                return best;
        }
    }
    QRect best;
    for (const auto &sides : ways) {
        for (Side side : sides) {
            const QRect room = Room(keepClear, side, area);
            if (Area(Against(keepClear, side, wanted, room)) > Area(best))
                best = Against(keepClear, side, wanted, room);
        }
    }
    // Reached with no strip left round `keepClear`, as when it fills the area: the window then
    // covers it.
    return best.isEmpty() ? QRect(area.topLeft(), least) : best;
}
