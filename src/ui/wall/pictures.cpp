/*
 * Paints the small pixmaps of the wall views in code, so no image files are loaded. Each helper
 * builds one picture from its arguments; Pictures::instance() runs them all on its first call and
 * afterwards returns the same const set. A QPixmap needs the application object, so that first
 * call must come after it exists.
 */
#include "ui/wall/pictures.h"

#include <QPainter>

namespace {

QPixmap panel(bool current)
{
    QPixmap pm(94, 16);
    pm.fill(current ? QColor(0, 0, 128) : QColor(128, 128, 128));
    QPainter p(&pm);
    p.setPen(current ? QColor(255, 255, 0) : QColor(64, 64, 64));
    p.drawRect(0, 0, 93, 15);
    // Connector sockets along the back panel.
    p.setBrush(current ? QColor(255, 255, 255) : QColor(200, 200, 200));
    // The centres run from x 10 to 10 + 5 * 14 = 80, so with radius 3 the last socket ends inside
    // the 94 pixels.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPoint(10 + i * 14, 8), 3, 3);
    return pm;
}

QPixmap screen(QSize size, bool highlighted)
{
    QPixmap pm(size);
    pm.fill(QColor(40, 40, 40));
    QPainter p(&pm);
    // A 32x24 screen gets glass over x 2 to 28 and y 2 to 20; the rest stays as the dark casing.
    const QRect glass = QRect(QPoint(0, 0), size).adjusted(2, 2, -3, -3);
    p.fillRect(glass, highlighted ? QColor(255, 64, 64) : QColor(0, 128, 192));
    p.setPen(QColor(0, 0, 0));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pm;
}

QPixmap marker(bool inUse)
{
    QPixmap pm(20, 15);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(inUse ? QColor(0, 160, 0) : QColor(255, 255, 255));
    p.drawRect(2, 2, 15, 10);
    return pm;
}

QPixmap tool(int rows, int cols)
{
    QPixmap pm(30, 27);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // For tool(2, 2) a cell is 14x10, so cells start at x 1 and 15 and y 1 and 11, and end above
    // the stand at y 23. Neither argument may be zero.
    const int w = 28 / cols;
    const int h = 21 / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            p.fillRect(1 + c * w, 1 + r * h, w - 1, h - 1, QColor(40, 40, 40));
            p.fillRect(2 + c * w, 2 + r * h, w - 3, h - 3, QColor(0, 128, 192));
        }
    }
    p.fillRect(12, 23, 6, 3, QColor(40, 40, 40)); // the stand
    return pm;
}

// A memory chip with an arrow into it: store into the splitters' banks.
QPixmap StoreIcon()
{
    QPixmap pm(22, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawRect(6, 5, 14, 10);
    p.setPen(QColor(40, 40, 40));
    for (int x = 8; x < 20; x += 3) {
        p.drawLine(x, 3, x, 5);
        p.drawLine(x, 15, x, 17);
    }
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(0, 10, 5, 10);
    p.drawLine(3, 7, 5, 10);
    p.drawLine(3, 13, 5, 10);
    return pm;
}

} // namespace

const Pictures &Pictures::instance()
{
    // The values fill the fields by position, so this order must follow the declaration in
    // Pictures.
    static const Pictures pictures{panel(false),
                                   panel(true),
                                   screen({32, 24}, false),
                                   screen({32, 24}, true),
                                   marker(true),
                                   marker(false),
                                   tool(2, 2),
                                   tool(1, 1),
                                   StoreIcon()};
    return pictures;
}
