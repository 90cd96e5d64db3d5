#pragma once

#include "ui/toolkit/colorchooser.h"

// The standard colour dialog, modal over the active window.
class QtColorChooser : public ColorChooser
{
public:
    bool choose(QRgb &color) override;
};
