#pragma once

#include <QPixmap>

// The 34x29 pictures of the eight preset buttons, one per built-in preset
// in screen order: a 4x4 wall with the layout the preset puts on it.
QPixmap PresetPicture(int index);
