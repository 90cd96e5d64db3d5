/*
 * Moves widgets into a hidden top-level window; as its children they are deleted with it, when its
 * owner goes.
 */
#include "ui/toolkit/removedcontrols.h"

RemovedControls::RemovedControls(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("RemovedControls"));
    hide();
}

void RemovedControls::take(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls) {
        if (control->hasFocus())
            control->clearFocus();
        control->setParent(this);
    }
}
