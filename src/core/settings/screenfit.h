#pragma once

#include <QList>
#include <QRect>

#include <optional>

// Where a window saved at `saved` goes back to, given the available areas of
// the screens there are now: nowhere when it lies on none of them (a screen
// unplugged, a resolution lowered), so that it opens where it would without
// a saved place. On the screen it overlaps most it keeps its place and size
// as far as that screen allows, moved and shrunk just enough to lie wholly
// on it.
std::optional<QRect> FitToScreens(const QRect &saved, const QList<QRect> &screens);
