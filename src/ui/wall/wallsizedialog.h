#pragma once

#include <QDialog>

class QScrollBar;

// "Wall Size": rows and columns of the next block a GetWall drag creates.
// Not modal; it may stay open while the operator works.
class WallSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WallSizeDialog(QWidget *parent = nullptr);

    int rows() const;
    int cols() const;
    QScrollBar *rowsBar() const { return m_rows; }
    QScrollBar *colsBar() const { return m_cols; }

private:
    QScrollBar *m_rows;
    QScrollBar *m_cols;
    QWidget *m_grid;
};
