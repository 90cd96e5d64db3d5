#pragma once

#include "core/adjust/adjuststeps.h"

#include <array>

class ArrowButton;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls both monitor dialogs share: the four labels, the zoom cross
// and the position cross of arrows, the four edits inside a framed bevel,
// and "OK" at the top right outside it.
struct AdjustControls
{
    std::array<ArrowButton *, 8> arrows{}; // indexed by Arrow
    QLineEdit *HZ = nullptr;
    QLineEdit *VZ = nullptr;
    QLineEdit *HP = nullptr;
    QLineEdit *VP = nullptr;
    QPushButton *OKBtn = nullptr;

    ArrowButton *arrow(Arrow a) const { return arrows[std::size_t(a)]; }
    // Which arrow `button` is; false when it is none of these.
    bool arrowOf(const ArrowButton *button, Arrow *out) const;
};

// frameHeight: the height of the bevel, which the window's client area
// exceeds by 16.
AdjustControls BuildAdjustControls(QWidget *dialog, int frameHeight);
