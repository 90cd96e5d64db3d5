/*
 * Lays out, paints and describes the splitters of a simulated wall, reading their state from the
 * wall and keeping only block positions, the last height and the test pictures. The wall's signals
 * drive it: an added or changed splitter runs the layout again before the repaint, while a change
 * in pending values only repaints that block. The layout fills the block map, block rectangles
 * come from that map and screen rectangles from the block rectangles, so painting, hit testing and
 * tooltips agree on positions. An output counts as a screen when its column is below the
 * splitter's columns setting.
 */
#include "ui/simulator/simulatedwallview.h"

#include "core/simulator/simulatedwall.h"
#include "ui/simulator/simulatedwallaccessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int Gap = 4;
constexpr int TitleHeight = 18;
constexpr int Margin = 8;
// With screens of 64 by 48, a block is 4 x 68 + 4 = 276 wide and 18 + 4 x 52 + 4 = 230 high.
constexpr int BlockWidth = 4 * (SimulatedWallView::ScreenWidth + Gap) + Gap;
constexpr int BlockHeight = TitleHeight + 4 * (SimulatedWallView::ScreenHeight + Gap) + Gap;

// The test picture's grid: eight by six numbered cells.
constexpr int GridColumns = 8;
constexpr int GridRows = 6;
// Divides evenly into the grid, 512 / 8 = 64 and 384 / 6 = 64, so the integer cell sizes leave no
// unpainted strip at the edges.
constexpr QSize PictureSize(512, 384);

// Each field is shifted up to eight bits with zeros below it, so a full red or blue of 31 gives
// 248 and a full green of 63 gives 252.
QColor WashColour(quint16 wash)
{
    // 5-6-5 with blue in the high bits.
    return QColor((wash & 0x001F) << 3, ((wash & 0x07E0) >> 5) << 2, ((wash & 0xF800) >> 11) << 3);
}

} // namespace

SimulatedWallView::SimulatedWallView(const SimulatedWall &wall, QWidget *parent)
    : QWidget(parent), m_wall(wall)
{
    // Before anything asks for the view's interface, which is then kept.
    SimulatedWallAccessible::installFactory();
    setObjectName(QStringLiteral("SimulatedWallView"));
    setAccessibleName(QStringLiteral("Simulated splitters"));
    // The whole view is repainted, not one block: blocks follow address order, so a new low
    // address moves those after it.
    auto changed = [this] {
        layOut();
        update();
        // A splitter's screens joined the list.
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    };
    connect(&wall, &SimulatedWall::splitterAdded, this, changed);
    // The layout runs first so that the block has its place when its rectangle is asked for. The
    // cast gives null when the view's interface is of another type or there is none, and then
    // nothing is announced.
    connect(&wall, &SimulatedWall::splitterShown, this, [this](int address) {
        layOut();
        update(blockRect(address));
        if (auto *list = dynamic_cast<SimulatedWallAccessible *>(
                QAccessible::queryAccessibleInterface(this))) {
            list->announce(address);
        }
    });
    // Its title says whether values wait for an execute.
    connect(&wall, &SimulatedWall::splitterPendingChanged, this,
            [this](int address) { update(blockRect(address)); });
    layOut();
}

// Paints the numbered grid cell by cell, then the input label over its top left corner. It uses no
// member, so the picture depends on the address alone and can be cached.
QImage SimulatedWallView::testPicture(int address)
{
    QImage image(PictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    const int cw = PictureSize.width() / GridColumns;
    const int ch = PictureSize.height() / GridRows;
    QFont font = p.font();
    font.setPixelSize(ch / 2);
    font.setBold(true);
    p.setFont(font);
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 0; c < GridColumns; ++c) {
            // Counts along the rows from 0 but is printed from 1: row 2, column 3 gives 2 x 8 + 3
            // = 19 and shows as 20.
            const int n = r * GridColumns + c;
            // Hue along a row, lightness down the rows: every cell differs
            // from its neighbours, so a shifted crop shows at once.
            const QColor colour = QColor::fromHsv(c * 360 / GridColumns, 200, 255 - r * 28);
            const QRect cell(c * cw, r * ch, cw, ch);
            p.fillRect(cell, colour);
            p.setPen(QColor(0, 0, 0));
            // A one-pixel pen draws the right and bottom edges just outside the rectangle it is
            // given, so it is made one smaller to stay within the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(colour.lightness() > 128 ? QColor(0, 0, 0) : QColor(255, 255, 255));
            p.drawText(cell, Qt::AlignCenter, QString::number(n + 1));
        }
    }
    // Whose input it is, in a corner that every crop of the whole shows.
    QFont small = font;
    small.setPixelSize(ch / 3);
    p.setFont(small);
    const QRect label(4, 4, cw * 2 - 8, ch / 2);
    p.fillRect(label, QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 0));
    // Addresses count from 0 and the label from 1, padded to three digits: address 4 reads "IN
    // 005".
    p.drawText(label, Qt::AlignCenter,
               QStringLiteral("IN %1").arg(address + 1, 3, 10, QLatin1Char('0')));
    return image;
}

// Paints a splitter's picture the first time it is needed and keeps it for the life of the view.
// The returned reference stays good when more pictures are added, since a std::map does not move
// its entries.
const QImage &SimulatedWallView::pictureOf(int address) const
{
    auto it = m_pictures.find(address);
    if (it == m_pictures.end())
        it = m_pictures.emplace(address, testPicture(address)).first;
    return it->second;
}

// Rebuilds the block map from the wall's splitters, left to right and then down. It must run after
// a change of width or of the set of splitters, before anything asks for a rectangle.
void SimulatedWallView::layOut()
{
    // At least one block per row, even in a view too narrow for it, which also keeps the divisions
    // below from dividing by zero.
    const int perRow = std::max(1, (width() - Margin) / (BlockWidth + Margin));
    m_blocks.clear();
    int i = 0;
    for (const auto &entry : m_wall.splitters()) {
        m_blocks[entry.first] = {Margin + (i % perRow) * (BlockWidth + Margin),
                                 Margin + (i / perRow) * (BlockHeight + Margin)};
        ++i;
    }
    // Rounds up, so a part-filled row counts: 5 splitters at 2 per row make 3 rows and a height of
    // 8 + 3 x 238 = 722.
    const int rows = (i + perRow - 1) / perRow;
    const int height = Margin + rows * (BlockHeight + Margin);
    // This also runs on every resize, so the minimum height is touched only when it differs;
    // otherwise each resize would ask the parent for a new layout.
    if (height != m_height) {
        m_height = height;
        setMinimumHeight(height);
        updateGeometry();
    }
}

// The counterpart of the division in layOut: 2 across gives 8 + 2 x 284 = 576, and (576 - 8) / 284
// is 2 again.
int SimulatedWallView::widthFor(int across)
{
    return Margin + across * (BlockWidth + Margin);
}

QSize SimulatedWallView::sizeHint() const
{
    // Asks for one block's width when the wall is empty and never for more than two; further
    // splitters go into more rows.
    const int perRow = std::clamp(int(m_wall.splitters().size()), 1, 2);
    return {Margin + perRow * (BlockWidth + Margin), std::max(m_height, BlockHeight + 2 * Margin)};
}

void SimulatedWallView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// An address without a block gives a null rectangle, which contains no point; screenRect passes it
// on.
QRect SimulatedWallView::blockRect(int address) const
{
    const auto it = m_blocks.find(address);
    if (it == m_blocks.end())
        return {};
    return {it->second, QSize(BlockWidth, BlockHeight)};
}

std::vector<SimulatedWallView::Screen> SimulatedWallView::screens() const
{
    std::vector<Screen> all;
    for (const auto &[address, state] : m_wall.splitters()) {
        const int columns = state.shown.columns();
        // With 2 columns in use, outputs 0, 1, 4, 5, 8, 9, 12 and 13 are listed: the unused
        // columns drop out of all four rows.
        for (int n = 0; n < 16; ++n) {
            if (n % 4 < columns)
                all.push_back({address, n});
        }
    }
    return all;
}

// Must accept the same screens that screens() lists. A screen kept from earlier fails here once
// its splitter is gone or its column is no longer in use.
bool SimulatedWallView::showsScreen(const Screen &screen) const
{
    const SplitterState *state = m_wall.splitter(screen.address);
    return state && screen.output >= 0 && screen.output < 16
           && screen.output % 4 < state->shown.columns();
}

// Does not check the columns setting, so an unused output still gets a place. Output 5 is row 1,
// column 1: in a block at (8, 8) it starts at (80, 82).
QRect SimulatedWallView::screenRect(const Screen &screen) const
{
    const QRect block = blockRect(screen.address);
    if (block.isNull())
        return {};
    const int row = screen.output / 4;
    const int column = screen.output % 4;
    return {block.left() + Gap + column * (ScreenWidth + Gap),
            block.top() + TitleHeight + Gap + row * (ScreenHeight + Gap), ScreenWidth,
            ScreenHeight};
}

SimulatedWallView::Screen SimulatedWallView::screenAt(const QPoint &point) const
{
    for (const Screen &s : screens()) {
        if (screenRect(s).contains(point))
            return s;
    }
    // Reached for points in the gaps, the title strips and the margins.
    return {-1, -1};
}

QString SimulatedWallView::screenName(const Screen &screen) const
{
    const SplitterState *state = m_wall.splitter(screen.address);
    if (!state)
        return {};
    const SplitterSettings &s = state->shown;
    QString name = QStringLiteral("%1, output %2, ")
                       .arg(SplitterName(screen.address))
                       .arg(screen.output + 1);
    // A wash replaces the crop in the name, just as it covers the picture when painted.
    if (s.showsWash(screen.output))
        name += QStringLiteral("colour wash %1").arg(WashColour(s.washColour).name());
    else
        name += QStringLiteral("crop ") + CropText(s.crop(screen.output, m_wall.verticalLines()));
    if (s.freeze())
        name += QStringLiteral(", frozen");
    return name;
}

QString SimulatedWallView::splitterSummary(int address) const
{
    const SplitterState *state = m_wall.splitter(address);
    if (!state)
        return {};
    const SplitterSettings &s = state->shown;
    QStringList facts{SplitterName(address),
                      s.rgbInput() ? QStringLiteral("RGB input") : QStringLiteral("CVBS input"),
                      QStringLiteral("%1 columns").arg(s.columns())};
    if (s.colourWash())
        facts << QStringLiteral("colour wash on");
    if (state->hasPending())
        facts << QStringLiteral("values wait for an execute");
    // A negative number stands for no recall and is left out, while recall 0 is listed.
    if (state->lastRecall >= 0)
        facts << QStringLiteral("last recall %1").arg(state->lastRecall);
    QStringList banks;
    for (int i = 0; i < 8; ++i) {
        if (state->memories[std::size_t(i)])
            banks << QString::number(i + 1);
    }
    if (!banks.isEmpty())
        facts << QStringLiteral("memories %1 stored").arg(banks.join(QStringLiteral(", ")));
    if (!state->note.isEmpty())
        facts << state->note;
    return facts.join(QStringLiteral("; "));
}

bool SimulatedWallView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (const auto &entry : m_blocks) {
            if (blockRect(entry.first).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), splitterSummary(entry.first), this);
                return true;
            }
        }
        // Off the blocks, a tip still on show is taken down, and the ignored event leaves the
        // parent free to answer it.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void SimulatedWallView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    const int lines = m_wall.verticalLines();
    for (const auto &[address, state] : m_wall.splitters()) {
        const QRect block = blockRect(address);
        // Skipping blocks outside the dirty area keeps the repaint of a single splitter from
        // redrawing the others.
        if (!block.intersects(event->rect()))
            continue;
        const SplitterSettings &s = state.shown;
        p.fillRect(block, QColor(40, 40, 40));
        p.setPen(QColor(230, 230, 230));
        QStringList facts{SplitterName(address),
                          s.rgbInput() ? QStringLiteral("RGB") : QStringLiteral("CVBS")};
        if (s.interpolation())
            facts << QStringLiteral("interp.");
        if (s.vertical2x())
            facts << QStringLiteral("V 2x");
        if (s.roll())
            facts << QStringLiteral("roll");
        if (state.hasPending())
            facts << QStringLiteral("pending");
        p.drawText(block.adjusted(Gap, 0, -Gap, 0).topLeft() + QPoint(0, TitleHeight - 5),
                   facts.join(QStringLiteral(" \u00b7 ")));
        const QImage &picture = pictureOf(address);
        for (int n = 0; n < 16; ++n) {
            if (n % 4 >= s.columns())
                continue;
            const QRect target = screenRect({address, n});
            // Black stays visible wherever the crop reaches outside the picture, and for a crop
            // with no area.
            p.fillRect(target, QColor(0, 0, 0));
            if (s.showsWash(n)) {
                p.fillRect(target, WashColour(s.washColour));
                continue;
            }
            const QRectF crop = s.crop(n, lines);
            if (crop.width() <= 0 || crop.height() <= 0)
                continue;
            // The crop in the picture, and with roll on once more one
            // picture width to the left, where it comes round again.
            const QRectF whole(0, 0, 1, 1);
            // Crops are in fractions of the picture. One from 0.75 to 1.25 has its right edge at
            // 1.25, so one further turn is drawn; without roll only turn 0 is.
            const int turns = s.roll() ? int(std::floor(crop.right())) : 0;
            for (int turn = 0; turn <= std::min(turns, 2); ++turn) {
                const QRectF part = crop.translated(-turn, 0) & whole;
                if (part.isEmpty())
                    continue;
                // Scales by the whole crop, not the part. In the 0.75 to 1.25 crop, 64 pixels
                // cover 0.5, so turn 0 fills the left 32 pixels and turn 1, offset by (0 + 1 -
                // 0.75) x 128 = 32, the right 32.
                const double sx = target.width() / crop.width();
                const double sy = target.height() / crop.height();
                const QRectF to(target.left() + (part.left() + turn - crop.left()) * sx,
                                target.top() + (part.top() - crop.top()) * sy, part.width() * sx,
                                part.height() * sy);
                const QRectF from(part.left() * picture.width(), part.top() * picture.height(),
                                  part.width() * picture.width(), part.height() * picture.height());
                p.drawImage(to, picture, from);
            }
            if (s.freeze()) {
                p.setPen(QColor(255, 255, 255));
                p.drawText(target.adjusted(2, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom,
                           QStringLiteral("II"));
            }
        }
    }
}
