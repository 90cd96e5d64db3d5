/*
 * Lets the operator pick one to four rows and columns with two scroll bars and previews the
 * division in a small grid. The bars hold the only copy of the numbers: rows() and cols() read
 * them live, and the grid asks for them on each paint. A change therefore counts at once, and OK
 * merely hides the dialog.
 */
#include "ui/wall/wallsizedialog.h"

#include "ui/toolkit/classicfont.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The R x C division of the next block.
class GridBox : public QWidget
{
public:
    GridBox(const WallSizeDialog &dialog, QWidget *parent) : QWidget(parent), m_dialog(dialog) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 128));
        p.setPen(QColor(255, 255, 255));
        const int rows = m_dialog.rows();
        const int cols = m_dialog.cols();
        // R rows need R - 1 lines, hence the start at 1. With 3 rows in a height of 125 the step
        // is 41, the lines lie at 41 and 82, and the last row takes the spare pixels.
        for (int k = 1; k < rows; ++k)
            p.drawLine(0, k * (height() / rows), width(), k * (height() / rows));
        for (int k = 1; k < cols; ++k)
            p.drawLine(k * (width() / cols), 0, k * (width() / cols), height());
    }

private:
    // The grid is a descendant of this dialog and goes with it, so the reference holds whenever it
    // paints.
    const WallSizeDialog &m_dialog;
};

} // namespace

WallSizeDialog::WallSizeDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TWDialog"));
    setWindowTitle(QStringLiteral("Wall Size"));
    setModal(false);
    setFont(ClassicFont(0, 14, true));
    setFixedSize(217, 241);

    m_rows = new QScrollBar(Qt::Vertical, this);
    m_rows->setObjectName(QStringLiteral("Rows"));
    m_rows->setAccessibleName(QStringLiteral("Rows"));
    m_rows->setToolTip(QStringLiteral("Set wall's vertical size"));
    m_rows->setGeometry(20, 20, 21, 139);
    // The lower bound of 1 also keeps the divisions in the grid's paintEvent() from dividing by
    // zero.
    m_rows->setRange(1, 4);
    m_rows->setPageStep(1);
    m_rows->setValue(4);
    m_rows->setFocusPolicy(Qt::StrongFocus);

    m_cols = new QScrollBar(Qt::Horizontal, this);
    m_cols->setObjectName(QStringLiteral("Cols"));
    m_cols->setAccessibleName(QStringLiteral("Columns"));
    m_cols->setToolTip(QStringLiteral("Set wall's horizontal size"));
    m_cols->setGeometry(39, 158, 149, 20);
    m_cols->setRange(1, 4);
    m_cols->setPageStep(1);
    m_cols->setValue(4);
    m_cols->setFocusPolicy(Qt::StrongFocus);

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(48, 20, 139, 129);
    m_grid = new GridBox(*this, panel);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Two pixels are left free on each side, so the panel's sunken edge stays visible.
    m_grid->setGeometry(2, 2, 135, 125);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setGeometry(56, 200, 105, 33);
    ok->setDefault(true);
    // Hiding keeps the bars, so rows() and cols() still answer after OK.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);

    // The empty qOverload picks update() without arguments; the new value is dropped because the
    // grid reads the bars itself.
    connect(m_rows, &QScrollBar::valueChanged, m_grid, qOverload<>(&QWidget::update));
    connect(m_cols, &QScrollBar::valueChanged, m_grid, qOverload<>(&QWidget::update));
}

int WallSizeDialog::rows() const
{
    return m_rows->value();
}

int WallSizeDialog::cols() const
{
    return m_cols->value();
}
