/*
 * Declares a plain QWidget subclass, constructed with an optional parent.
 */
#pragma once

#include <QWidget>

// The "Sequence" page.
class SequencePage : public QWidget
{
    Q_OBJECT
public:
    explicit SequencePage(QWidget *parent = nullptr);
};
