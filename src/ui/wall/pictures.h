#pragma once

#include <QPixmap>

// The template pictures, drawn once at start-up at their fixed sizes.
struct Pictures
{
    QPixmap backpanel;        // 94x16, a device that is not current
    QPixmap sbackpanel;       // 94x16, the current device
    QPixmap monitor;          // 32x24, a screen
    QPixmap selmon;           // 32x24, a selected screen
    QPixmap smonitor;         // 20x15, output marker: output in use
    QPixmap stmonitor;        // 20x15, output marker: output free
    QPixmap getWallButton;    // icon of GetWall: a block of screens
    QPixmap getMonitorButton; // icon of GetMonitor: one screen
    QPixmap storeButton;      // store into the splitters' memory banks

    static const Pictures &instance();
};
