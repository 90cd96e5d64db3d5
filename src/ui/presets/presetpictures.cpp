#include "ui/presets/presetpictures.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Each layout is four rows of four cells: cells with the same letter show
// one picture together, '.' a whole picture of its own, 'r' red, 'R' the
// left edge of picture A again (roll).
struct Layout
{
    const char *cells;
};

constexpr Layout PresetLayouts[8] = {
    {"................"}, // 1x1
    {".....AA..AA....."}, // 2x2 centre
    {"AABBAABBCCDDCCDD"}, // four 2x2 quarters
    {"AAAAAAAAAAAA...."}, // 4x3
    {"AAARAAARAAAR...."}, // 3x3 roll
    {"AAABAAABAAAB...."}, // 3x3 + 3x1
    {"AAArAAArAAArrrrr"}, // 3x3 colour
    {"AAAAAAAAAAAAAAAA"}, // 4x4
};

constexpr int CellW = 8;
constexpr int CellH = 7;

QRect cellRect(int row, int col)
{
    return {1 + col * CellW, 1 + row * CellH, CellW - 1, CellH - 1};
}

// A small landscape that reads as "one picture" when it spans cells.
QImage scene(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(96, 160, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 0));
    p.drawEllipse(
        QRectF(-size.width() * 0.3, size.height() * 0.55, size.width() * 1.6, size.height()));
    p.setBrush(QColor(255, 220, 0));
    const qreal r = std::max<qreal>(1.5, size.height() * 0.18);
    p.drawEllipse(QPointF(size.width() * 0.72, size.height() * 0.3), r, r);
    return img;
}

} // namespace

QPixmap PresetPicture(int index)
{
    QImage pic(34, 29, QImage::Format_RGB32);
    pic.fill(QColor(32, 32, 32));
    QPainter p(&pic);
    const char *cells = PresetLayouts[std::clamp(index, 0, 7)].cells;

    // Bounding cells of each lettered picture.
    for (char letter : {'A', 'B', 'C', 'D'}) {
        int r0 = 4, c0 = 4, r1 = -1, c1 = -1;
        for (int i = 0; i < 16; ++i) {
            if (cells[i] != letter)
                continue;
            r0 = std::min(r0, i / 4);
            r1 = std::max(r1, i / 4);
            c0 = std::min(c0, i % 4);
            c1 = std::max(c1, i % 4);
        }
        if (r1 < 0)
            continue;
        const QRect area = cellRect(r0, c0) | cellRect(r1, c1);
        const QImage image = scene(area.size());
        for (int i = 0; i < 16; ++i) {
            if (cells[i] != letter)
                continue;
            const QRect cell = cellRect(i / 4, i % 4);
            p.drawImage(cell.topLeft(), image, cell.translated(-area.topLeft()));
        }
        if (letter == 'A') {
            // The roll column repeats the left edge of the picture.
            for (int i = 0; i < 16; ++i) {
                if (cells[i] != 'R')
                    continue;
                const QRect cell = cellRect(i / 4, i % 4);
                const QRect source(0, cell.top() - area.top(), cell.width(), cell.height());
                p.drawImage(cell.topLeft(), image, source);
            }
        }
    }
    const QImage single = scene({CellW - 1, CellH - 1});
    for (int i = 0; i < 16; ++i) {
        const QRect cell = cellRect(i / 4, i % 4);
        if (cells[i] == '.')
            p.drawImage(cell.topLeft(), single);
        else if (cells[i] == 'r')
            p.fillRect(cell, QColor(220, 0, 0));
    }
    p.end();
    return QPixmap::fromImage(pic);
}
