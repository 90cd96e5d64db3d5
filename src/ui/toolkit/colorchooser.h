#pragma once

#include <QRgb>

// The colour dialog, behind an interface so that tests answer it.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    // Starts on `color`; on OK stores the choice there and returns true.
    virtual bool choose(QRgb &color) = 0;
};
