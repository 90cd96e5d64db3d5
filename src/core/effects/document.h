#pragma once

#include "core/files/nativenames.h"

#include <QString>

// The current effect file and the window title that names it.
class Document
{
public:
    // What every title of the main window begins with, the name of a file
    // or of a running sequence's item after it.
    static inline const QString TitlePrefix = QStringLiteral("Korvan Panomura - ");

    // A bare name until the first save; a full path once loaded or saved,
    // so that the next save writes that file wherever the current
    // directory has moved since.
    QString currentFileName = QStringLiteral("untitled.mur");

    // A name the system holds in bytes that are not UTF-8 is shown with
    // U+FFFD where those bytes stand.
    QString title() const { return TitlePrefix + ShownName(currentFileName); }
};
