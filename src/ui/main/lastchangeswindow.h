#pragma once

#include <QWidget>

class FinalDrain;
class QLabel;

// Shown at the end while what was queued for the wall is still going out:
// "Sending the last changes to the wall" and the seconds left. Closing it,
// or "Quit Now", ends the wait at once.
class LastChangesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LastChangesWindow(FinalDrain &drain, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showSecondsLeft();

    FinalDrain &m_drain;
    QLabel *m_secondsLeft;
};
