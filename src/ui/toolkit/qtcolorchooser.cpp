/*
 * Seeds the dialog with the caller's colour and writes back only a confirmed choice; cancelling
 * leaves it untouched.
 */
#include "ui/toolkit/qtcolorchooser.h"

#include <QApplication>
#include <QColorDialog>

bool QtColorChooser::choose(QRgb &color)
{
    const QColor chosen
        = QColorDialog::getColor(QColor::fromRgb(color), QApplication::activeWindow());
    if (!chosen.isValid())
        return false;
    color = chosen.rgb();
    return true;
}
