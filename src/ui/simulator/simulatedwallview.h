#pragma once

#include <QImage>
#include <QWidget>

#include <map>
#include <vector>

class SimulatedWall;

// The splitters of the simulated wall as they show now: for each, its
// outputs in use by its columns setting, four rows of them, each screen
// drawn with its share of a test picture of the splitter's input (a
// numbered grid of colours). Everything comes from what the splitters took
// from the line, so a wrong byte shows as a wrong picture.
class SimulatedWallView : public QWidget
{
    Q_OBJECT
public:
    explicit SimulatedWallView(const SimulatedWall &wall, QWidget *parent = nullptr);

    static constexpr int ScreenWidth = 64;
    static constexpr int ScreenHeight = 48;

    struct Screen
    {
        int address;
        int output; // 0..15, row x 4 + column
        bool operator==(const Screen &) const = default;
    };
    // In splitter and output order.
    std::vector<Screen> screens() const;
    bool showsScreen(const Screen &screen) const;
    QRect screenRect(const Screen &screen) const;
    // "Splitter 002, output 5, crop x 0–25 %, y 0–25 %", and the wash
    // colour or a frozen picture where the splitter shows one.
    QString screenName(const Screen &screen) const;
    // What the splitter holds beyond its screens: input, columns, what
    // waits for an execute, its last recall and its memories, and what it
    // could not carry out.
    QString splitterSummary(int address) const;
    // The screen under a point of the view, or address -1.
    Screen screenAt(const QPoint &point) const;

    // The test picture of a splitter's input.
    static QImage testPicture(int address);

    QSize sizeHint() const override;
    // The width that lays out `across` splitters side by side.
    static int widthFor(int across);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where each splitter's block goes at the view's width.
    void layOut();
    QRect blockRect(int address) const;
    const QImage &pictureOf(int address) const;

    const SimulatedWall &m_wall;
    std::map<int, QPoint> m_blocks;
    int m_height = 0;
    mutable std::map<int, QImage> m_pictures;
};
