#pragma once

#include "core/files/nativenames.h"

#include <QFileInfo>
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

    // The file's name without its folder, as the title has always shown
    // it; a name the system holds in bytes that are not UTF-8 is shown
    // with U+FFFD where those bytes stand.
    QString shownName() const { return QFileInfo(ShownName(currentFileName)).fileName(); }
    // The whole path once the file was loaded or saved, for where there is
    // room for it; empty for an effect never saved.
    QString shownPath() const
    {
        return QFileInfo(currentFileName).isAbsolute() ? ShownName(currentFileName) : QString();
    }
    QString title() const { return TitlePrefix + shownName(); }
};
