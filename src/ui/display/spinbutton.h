#pragma once

#include <QWidget>

class QToolButton;

// The toolkit's up/down arrow pair beside an edit. Held down, an arrow
// repeats its event, first after 400 ms, then every 100 ms. With the focus
// on the pair, the Up and Down keys step too.
class SpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void steppedUp();
    void steppedDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
};
