#pragma once

#include "core/files/nativenames.h"

#include <QString>

// The current effect file and the window title that names it.
class Document
{
public:
    // A bare name until the first save; a full path once loaded or saved,
    // so that the next save writes that file wherever the current
    // directory has moved since.
    QString CurrentFileName = QStringLiteral("untitled.mur");

    // A name the system holds in bytes that are not UTF-8 is shown with
    // U+FFFD where those bytes stand.
    QString title() const
    {
        return QStringLiteral("Korvan Panomura - ") + ShownName(CurrentFileName);
    }
};
