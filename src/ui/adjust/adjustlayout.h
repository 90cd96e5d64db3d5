#pragma once

#include "core/adjust/adjuststeps.h"

#include <array>

class ArrowButton;
class QLineEdit;
class QObject;
class QPushButton;
class QTimer;
class QWidget;

// The object names the shared controls are found by, by tests and screen
// readers' scripts alike; the members below name them in the code.
namespace AdjustNames {
inline constexpr char HorizontalZoom[] = "HZ";
inline constexpr char VerticalZoom[] = "VZ";
inline constexpr char HorizontalPosition[] = "HP";
inline constexpr char VerticalPosition[] = "VP";
inline constexpr char Ok[] = "OKBtn";
inline constexpr char RepeatTimer[] = "Timer1";
} // namespace AdjustNames

// The controls both monitor dialogs share: the four labels, the zoom cross
// and the position cross of arrows, the four edits inside a framed bevel,
// "OK" at the top right outside it, and the timer that repeats a held
// arrow.
struct AdjustControls
{
    std::array<ArrowButton *, 8> arrows{}; // indexed by Arrow
    QLineEdit *horizontalZoomEdit = nullptr;
    QLineEdit *verticalZoomEdit = nullptr;
    QLineEdit *horizontalPositionEdit = nullptr;
    QLineEdit *verticalPositionEdit = nullptr;
    QPushButton *okButton = nullptr;
    QTimer *repeatTimer = nullptr; // 100 ms, stopped

    ArrowButton *arrow(Arrow a) const { return arrows[std::size_t(a)]; }
    // The edit that shows `value`.
    QLineEdit *edit(MonitorValue value) const;
    // Which value `object` is the edit of; false when it is none of them.
    bool valueOf(const QObject *object, MonitorValue *out) const;
};

// frameHeight: the height of the bevel, which the window's client area
// exceeds by 16.
AdjustControls BuildAdjustControls(QWidget *dialog, int frameHeight);
