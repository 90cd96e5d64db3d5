#include "ui/toolkit/hintswitch.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

HintSwitch::HintSwitch(QObject *parent) : QObject(parent)
{
    // Tool tips are asked of the widget under the mouse, so the whole
    // application is watched and the window of that widget decides.
    qApp->installEventFilter(this);
}

HintSwitch::~HintSwitch()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void HintSwitch::setHints(QWidget *window, bool on)
{
    if (!window)
        return;
    if (on) {
        m_silent.remove(window);
    } else {
        m_silent.insert(window);
        connect(
            window, &QObject::destroyed, this, [this, window] { m_silent.remove(window); },
            Qt::UniqueConnection);
        QToolTip::hideText();
    }
}

bool HintSwitch::hintsShown(const QWidget *window) const
{
    return !m_silent.contains(window);
}

bool HintSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (m_silent.contains(window))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
