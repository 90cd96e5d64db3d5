#pragma once

#include <QObject>

class ArrowButton;
class QTimer;

// The auto-repeat of a window's arrow buttons: the button pressed last, the
// shift state of that press, and the 100 ms timer `Timer1` that repeats its
// tick until the release. The step of every tick of a press comes from the
// shift state at the press (ArrowStep).
class AutoRepeat : public QObject
{
    Q_OBJECT
public:
    explicit AutoRepeat(QObject *parent = nullptr);

    // Keeps the button and the state, runs one tick at once, then every
    // 100 ms.
    void press(ArrowButton *button, int shiftState);
    // Ends the press; false when none was held.
    bool release();

    // One tick of the held press (Timer1's timeout runs it).
    void Timer1Timer();

    bool held() const { return m_held; }
    ArrowButton *PressedButton() const { return m_pressedButton; }
    int PressedShift() const { return m_pressedShift; }
    int step() const;
    QTimer *timer() const { return m_timer; }

signals:
    void tick(ArrowButton *button, int step);

private:
    QTimer *m_timer;
    ArrowButton *m_pressedButton = nullptr;
    int m_pressedShift = 0;
    bool m_held = false;
};
