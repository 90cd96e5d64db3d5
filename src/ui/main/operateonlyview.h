#pragma once

#include <QObject>
#include <QString>

class OperateOnly;
class QKeySequence;
class QLabel;
class QShortcut;
class QTabWidget;
class QWidget;
class RemovedControls;

// What the main window of an operate-only run shows of the lock: the
// status beside the tabs ("Operate only", then the last refusal), the
// edit controls of each page taken out of the window, and the shortcuts
// that would edit answering with a refusal. The lock itself, and the
// refusals of the objects behind the windows, are the core's.
class OperateOnlyView : public QObject
{
    Q_OBJECT
public:
    // In `window`, whose notebook is `notebook`; the lock is on.
    OperateOnlyView(OperateOnly &lock, QTabWidget &notebook, QWidget &window);

    QLabel *status() const { return m_status; }

    // The controls of `page` that edit the wall, save or delete a file, or
    // change a sequence, a setting or a port leave the window.
    void removeEditControls(QWidget *page);

    // `keys`, or the keys of `shortcut` (whatever it did before), say that
    // `what` is refused instead.
    void refuse(const QKeySequence &keys, const QString &what);
    void refuse(QShortcut *shortcut, const QString &what);

private:
    OperateOnly &m_lock;
    QWidget &m_window;
    RemovedControls *m_removed;
    QLabel *m_status;
};
