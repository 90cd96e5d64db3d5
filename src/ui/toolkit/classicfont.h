#pragma once

#include <QFont>

// The windows' "MS Sans Serif" faces; where the system lacks it, the
// desktop's sans serif stands in at the same size.
inline QFont ClassicFont(int pointSize, int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    else
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
