#pragma once

#include <QRect>
#include <QSize>

// Where a window opens the first time it is shown without a saved place,
// in frame rectangles of one screen's available `area`: beside the main
// window's frame `main`, on its right, else its left, as large as `wanted`
// where there is room, else on the roomier side that holds `least`; with
// neither side roomy enough, below or above it by the same rule. With no
// such room round the main window, the same round `keepClear` (the part of
// the main window the operator watches, its workspace), so that the window
// covers the main window's tools rather than the wall laid out. Where
// nothing holds `least`, the roomiest of those places, the window shrunk
// to it.
QRect PlaceBeside(const QRect &main, const QRect &keepClear, QSize wanted, QSize least,
                  const QRect &area);
