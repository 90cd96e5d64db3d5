#pragma once

#include "core/line/splittermodel.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// What one splitter shows: the values of its last execute, as it took them
// from the line.
struct SplitterSettings
{
    struct Row
    {
        quint16 vpos = 0; // picture lines from the top, as received (bit 0 clear)
        quint16 vzoom = 0x8000;
        bool operator==(const Row &) const = default;
    };
    struct Output
    {
        quint16 hpos = 0; // 1/512 of the width: the received value less 0x1000
        quint16 hzoom = 0x8000;
        bool operator==(const Output &) const = default;
    };

    // As received: the program always sets bit 6.
    quint16 properties = 0;
    quint16 washColour = 0xF800;
    // A clear bit: that output shows the wash colour while the wash is on.
    quint16 outputMask = 0xFFFF;
    std::array<Row, 4> rows{};
    // By output number, row x 4 + column.
    std::array<Output, 16> outputs{};

    bool operator==(const SplitterSettings &) const = default;

    int columns() const { return (properties & 0x0003) + 1; }
    bool interpolation() const { return properties & 0x0004; }
    bool colourWash() const { return properties & 0x0008; }
    bool freeze() const { return properties & 0x0010; }
    bool rgbInput() const { return properties & 0x0020; }
    bool vertical2x() const { return properties & 0x0080; }
    bool roll() const { return properties & 0x0100; }

    // Bit of the output mask for output `n` (row x 4 + column).
    static int maskBit(int n);
    bool colourFlag(int n) const { return !(outputMask & (1u << maskBit(n))); }
    // The output shows the wash colour instead of its crop.
    bool showsWash(int n) const { return colourWash() && colourFlag(n); }

    // The share of the input picture output `n` shows, in fractions of its
    // width and height (0..1 inside the picture), for an input of `lines`
    // picture lines. Wrong values give a rectangle outside the picture.
    QRectF crop(int n, int lines) const;
};

// The same values as the line's model of the splitters keeps them, and back.
SplitterSettings SettingsOf(const SplitterModel::Values &values);
SplitterModel::Values ValuesOf(const SplitterSettings &settings);

// One splitter on the line: the values waiting for an execute, what it
// shows, and its eight memories.
struct SplitterState
{
    int address = 0;
    SplitterSettings shown;
    SplitterSettings pending;
    std::array<std::optional<SplitterSettings>, 8> memories{};
    // The last recall it was told, -1 for none.
    int lastRecall = -1;
    // What the splitter made of the last frame it could not carry out.
    QString note;

    bool hasPending() const { return pending != shown; }
};

// The eight built-in presets, each by the layout it is described by: over
// the four rows and four columns of outputs, which share of the picture
// every output shows. `lines` is the input's picture lines. The preset
// sets the layout (columns, crops, colour wash and mask, roll) and keeps
// the input, interpolation, freeze and vertical mode of `from`.
SplitterSettings PresetSettings(int preset, const SplitterSettings &from, int lines);

// "Splitter 002": the address + 1 in three digits, as the device list.
QString SplitterName(int address);
// "x 0–25 %, y 0–33.3 %".
QString CropText(const QRectF &crop);
