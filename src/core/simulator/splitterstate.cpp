#include "core/simulator/splitterstate.h"

#include <cmath>

int SplitterSettings::maskBit(int n)
{
    const int row = n / 4;
    const int column = n % 4;
    return (row % 2 == 0 ? 8 : 0) + (row >= 2 ? 4 : 0) + column;
}

QRectF SplitterSettings::crop(int n, int lines) const
{
    const Row &row = rows[std::size_t(n / 4)];
    const Output &out = outputs[std::size_t(n % 16)];
    const double height = lines > 0 ? double(lines) : 1.0;
    return {out.hpos / 512.0, row.vpos / height, out.hzoom / 32768.0, row.vzoom / 32768.0};
}

namespace {

// The output frames number the outputs column by column.
int Nibble(int output)
{
    return 4 * (output % 4) + output / 4;
}

} // namespace

SplitterSettings SettingsOf(const SplitterModel::Values &values)
{
    SplitterSettings s;
    const auto &d = values.data;
    for (int r = 0; r < 4; ++r) {
        s.rows[size_t(r)].vpos = quint16(d[size_t(SplitterModel::RowVPos + r)]);
        s.rows[size_t(r)].vzoom = quint16(d[size_t(SplitterModel::RowVZoom + r)]);
    }
    for (int n = 0; n < 16; ++n) {
        s.outputs[size_t(n)].hpos
            = quint16(d[size_t(SplitterModel::OutputHPos + Nibble(n))] - 0x1000);
        s.outputs[size_t(n)].hzoom = quint16(d[size_t(SplitterModel::OutputHZoom + Nibble(n))]);
    }
    const quint64 properties = d[size_t(SplitterModel::Properties)];
    s.properties = quint16(properties);
    s.washColour = quint16(properties >> 16);
    s.outputMask = quint16(properties >> 32);
    return s;
}

SplitterModel::Values ValuesOf(const SplitterSettings &s)
{
    SplitterModel::Values v;
    for (int r = 0; r < 4; ++r) {
        v.set(SplitterModel::RowVPos + r, s.rows[size_t(r)].vpos);
        v.set(SplitterModel::RowVZoom + r, s.rows[size_t(r)].vzoom);
    }
    for (int n = 0; n < 16; ++n) {
        v.set(SplitterModel::OutputHPos + Nibble(n), quint16(s.outputs[size_t(n)].hpos + 0x1000));
        v.set(SplitterModel::OutputHZoom + Nibble(n), s.outputs[size_t(n)].hzoom);
    }
    v.set(SplitterModel::Properties,
          quint64(s.properties) | quint64(s.washColour) << 16 | quint64(s.outputMask) << 32);
    return v;
}

namespace {

// The layouts as four rows of four cells. Cells with the same letter show
// one picture together; '.' shows the whole picture; 'r' the left edge of
// the 'A' picture again, with roll on; 'c' the wash colour (red).
struct Layout
{
    const char *cells;
    bool roll;
    bool colour;
};

// By recall number 0..7.
constexpr Layout Layouts[8] = {
    {"................", false, false}, // 0: 1x1
    {"AABBAABBCCDDCCDD", false, false}, // 1: 2x2 hi res, one picture on each quarter
    {"AAAcAAAcAAAccccc", false, true},  // 2: 3x3, the right column and bottom row red
    {"AAArAAArAAAr....", true, false},  // 3: 3x3 roll
    {"AAAAAAAAAAAAAAAA", false, false}, // 4: 4x4
    {"AAAAAAAAAAAA....", false, false}, // 5: 4x3
    {"AAABAAABAAAB....", false, false}, // 6: 3x3 + 3x1
    {".....AA..AA.....", false, false}, // 7: 2x2 in the centre
};

constexpr quint16 Red = 0x001F;

} // namespace

SplitterSettings PresetSettings(int preset, const SplitterSettings &from, int lines)
{
    SplitterSettings s;
    // The input and its processing stay; the layout is the preset's.
    s.properties = quint16((from.properties & ~(0x0003 | 0x0008 | 0x0100)) | 0x0003);
    s.washColour = from.washColour;
    const Layout &layout = Layouts[preset & 7];
    // Every picture's bounding cells.
    struct Span
    {
        int r0 = 4, c0 = 4, r1 = -1, c1 = -1;
    };
    std::array<Span, 4> spans{};
    for (int n = 0; n < 16; ++n) {
        const char cell = layout.cells[n];
        if (cell < 'A' || cell > 'D')
            continue;
        Span &span = spans[std::size_t(cell - 'A')];
        span.r0 = std::min(span.r0, n / 4);
        span.r1 = std::max(span.r1, n / 4);
        span.c0 = std::min(span.c0, n % 4);
        span.c1 = std::max(span.c1, n % 4);
    }
    // A row's vertical values are shared by its four outputs: they follow
    // the picture that spans the row, if any.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const char cell = layout.cells[4 * r + c];
            if (cell < 'A' || cell > 'D')
                continue;
            const Span &span = spans[std::size_t(cell - 'A')];
            const int down = span.r1 - span.r0 + 1;
            s.rows[std::size_t(r)]
                = {quint16(lines * (r - span.r0) / down), quint16(0x8000 / down)};
            break;
        }
    }
    for (int n = 0; n < 16; ++n) {
        const char cell = layout.cells[n];
        SplitterSettings::Output &out = s.outputs[std::size_t(n)];
        if (cell >= 'A' && cell <= 'D') {
            const Span &span = spans[std::size_t(cell - 'A')];
            const int across = span.c1 - span.c0 + 1;
            out = {quint16(512 * (n % 4 - span.c0) / across), quint16(0x8000 / across)};
        } else if (cell == 'r') {
            // One column past the picture's right edge: it rolls round to
            // the left edge.
            const Span &span = spans[0];
            const int across = span.c1 - span.c0 + 1;
            out = {quint16(512 * (n % 4 - span.c0) / across), quint16(0x8000 / across)};
        }
        if (cell == 'c')
            s.outputMask = quint16(s.outputMask & ~(1u << SplitterSettings::maskBit(n)));
    }
    if (layout.roll)
        s.properties |= 0x0100;
    if (layout.colour) {
        s.properties |= 0x0008;
        s.washColour = Red;
    }
    return s;
}

QString SplitterName(int address)
{
    return QStringLiteral("Splitter %1").arg(address + 1, 3, 10, QLatin1Char('0'));
}

namespace {

QString Percent(double fraction)
{
    const double tenths = std::round(fraction * 1000.0) / 10.0;
    return QString::number(tenths, 'f', tenths == std::round(tenths) ? 0 : 1);
}

} // namespace

QString CropText(const QRectF &crop)
{
    return QStringLiteral("x %1\u2013%2 %, y %3\u2013%4 %")
        .arg(Percent(crop.left()), Percent(crop.right()), Percent(crop.top()),
             Percent(crop.bottom()));
}
