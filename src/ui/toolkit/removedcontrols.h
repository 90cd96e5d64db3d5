#pragma once

#include <QWidget>

#include <initializer_list>

// Where a window puts the controls a run does without (the edit controls
// of an operate-only run): a window of their own that is never shown, so
// that they are neither seen, nor in the window's tab chain, nor in its
// accessibility tree (which lists hidden children too), while the code
// that holds them and their connections goes on unchanged. Owned by the
// window it takes controls from.
class RemovedControls : public QWidget
{
    Q_OBJECT
public:
    explicit RemovedControls(QWidget *owner);

    // Each of `controls` (none may be null) leaves its window for this one.
    void take(std::initializer_list<QWidget *> controls);
};
