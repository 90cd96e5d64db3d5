/*
 * Shows how many seconds the drain still needs and offers two ways to cut it short. The button and
 * the window's closing both call stop() on the drain, which must outlive the window.
 */
#include "ui/main/lastchangeswindow.h"

#include "core/line/finaldrain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LastChangesWindow::LastChangesWindow(FinalDrain &drain, QWidget *parent)
    : QWidget(parent, Qt::Window), m_drain(drain)
{
    setObjectName(QStringLiteral("LastChanges"));
    setWindowTitle(QStringLiteral("Panomura"));
    auto *layout = new QVBoxLayout(this);
    auto *what = new QLabel(QStringLiteral("Sending the last changes to the wall"), this);
    what->setObjectName(QStringLiteral("LastChangesText"));
    layout->addWidget(what);
    m_secondsLeft = new QLabel(this);
    m_secondsLeft->setObjectName(QStringLiteral("SecondsLeft"));
    m_secondsLeft->setAccessibleName(QStringLiteral("Seconds left"));
    layout->addWidget(m_secondsLeft);
    auto *quit = new QPushButton(QStringLiteral("Quit Now"), this);
    quit->setObjectName(QStringLiteral("QuitNow"));
    layout->addWidget(quit, 0, Qt::AlignRight);
    // Stops the drain only; the window is not closed from here.
    connect(quit, &QPushButton::clicked, &m_drain, &FinalDrain::stop);
    connect(&m_drain, &FinalDrain::progressed, this, &LastChangesWindow::showSecondsLeft);
    // Fills the label before the first progress signal arrives.
    showSecondsLeft();
}

void LastChangesWindow::showSecondsLeft()
{
    m_secondsLeft->setText(QStringLiteral("%1 s left").arg(m_drain.secondsLeft()));
}

// The drain may be stopped a second time here, after "Quit Now". The close itself is never
// refused.
void LastChangesWindow::closeEvent(QCloseEvent *event)
{
    m_drain.stop();
    event->accept();
}
