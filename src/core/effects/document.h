#pragma once

#include <QString>

// The current effect file and the window title that names it.
class Document
{
public:
    QString CurrentFileName = QStringLiteral("untitled.mur");

    QString title() const { return QStringLiteral("Korvan Panomura - ") + CurrentFileName; }
};
