#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A bitmap button with an arrow picture that reports the press and the
// release rather than a click: any mouse button presses it, with the
// toolkit's shift state of the press, and it stays down until the release,
// wherever the mouse has gone. Space presses it like the left button, so
// Space, Shift+Space and Ctrl+Space step from the keyboard.
class ArrowButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Direction { Up, Down, Left, Right };

    ArrowButton(Direction direction, QWidget *parent = nullptr);

    Direction direction() const { return m_direction; }
    QSize sizeHint() const override { return {25, 25}; }

signals:
    void mouseDown(int shiftState);
    void mouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pressWith(int shiftState);
    void releaseIfDown();

    Direction m_direction;
    QPixmap m_glyph; // drawn once
};
