/*
 * Builds a bare page widget that carries only its object name.
 */
#include "sequencepage.h"

SequencePage::SequencePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SequencePage"));
}
