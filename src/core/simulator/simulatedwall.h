#pragma once

#include "core/line/decoder.h"
#include "core/simulator/cubestate.h"
#include "core/simulator/splitterstate.h"

#include <QObject>

#include <map>
#include <vector>

// The splitters and cubes at the far end of the simulated line, kept from
// the bytes alone as the devices would keep them. A splitter is on the line
// once a select frame names it. The selected splitters take the values that
// follow into their pending settings; an execute makes those what they
// show. A recall loads a preset or a memory into the pending settings; a
// store keeps what the splitter shows. A cube is there once a command names
// it, or an "IDS" gives it an address.
//
// Like the devices, each family listens at its own rate: the splitters at
// 9600 baud, the cubes at cubeBaud(). Bytes at another rate reach them as
// noise, which they ignore; unheard() counts those bytes.
class SimulatedWall : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 SplitterBaud = 9600;

    explicit SimulatedWall(QObject *parent = nullptr);

    // Bytes as they arrive at `baud`, in pieces anywhere between frames.
    void receive(const QByteArray &bytes, qint32 baud);
    // The line was opened again: a frame cut by the reopening is lost.
    void restartLine();

    // The picture lines of the splitters' video input: 558 for PAL, 470
    // for NTSC. The presets are laid out on them.
    int verticalLines() const { return m_lines; }
    void setVerticalLines(int lines);
    qint32 cubeBaud() const { return m_cubeBaud; }
    void setCubeBaud(qint32 baud) { m_cubeBaud = baud; }

    // By address.
    const std::map<int, SplitterState> &splitters() const { return m_splitters; }
    const SplitterState *splitter(int address) const;
    // In the order they joined the line.
    const std::vector<CubeState> &cubes() const { return m_cubes; }
    const CubeState *cube(const QByteArray &address) const;

    // Whom the value frames go to now: selected addresses, or all.
    bool allSelected() const { return m_model.allSelected(); }
    int selectedAddress() const { return m_model.selected(); }

    struct Counts
    {
        qint64 frames = 0;  // decoded frames taken by a device
        qint64 unknown = 0; // bytes no device could read (Unknown, Broken)
        qint64 unheard = 0; // bytes at a rate their devices do not listen at
        qint64 keypad = 0;  // keypad codes: no such monitors on this wall
        bool operator==(const Counts &) const = default;
    };
    const Counts &counts() const { return m_counts; }
    // The last frame no device could carry out, as the decoder told it.
    QString lastProblem() const { return m_lastProblem; }

    // Forgets every device, as if the wall were switched off and on.
    void reset();

signals:
    // A splitter joined the line.
    void splitterAdded(int address);
    // What a splitter shows changed (an execute, or a recall with one).
    void splitterShown(int address);
    // Its pending values or memories changed.
    void splitterPendingChanged(int address);
    void cubesChanged();
    void countsChanged();

private:
    void take(const LineFrame &frame, qint32 baud);
    void takeSplitterFrame(const LineFrame &frame);
    void takeCubeCommand(const LineFrame &frame);
    SplitterState &splitterAt(int address);
    // The splitters the frames go to now.
    std::vector<SplitterState *> addressed();
    CubeState &cubeAt(const QByteArray &address);

    LineDecoder m_decoder;
    // How the splitters take the frames: the line's own model of them, as
    // splitters that know every value; a recall is this wall's to carry out.
    SplitterModel m_model{SplitterModel::Fresh::Defaults};
    std::map<int, SplitterState> m_splitters;
    std::vector<CubeState> m_cubes;
    int m_lines = 558;
    qint32 m_cubeBaud = 4800;
    Counts m_counts;
    QString m_lastProblem;
};
