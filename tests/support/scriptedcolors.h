#pragma once

#include "ui/toolkit/colorchooser.h"

#include <QList>

// Answers the colour dialog from a queue; an empty queue cancels.
class ScriptedColors : public ColorChooser
{
public:
    QList<QRgb> answers;
    QList<QRgb> offered; // the colour each dialog started on

    bool choose(QRgb &color) override
    {
        offered.append(color);
        if (answers.isEmpty())
            return false;
        color = answers.takeFirst();
        return true;
    }
};
