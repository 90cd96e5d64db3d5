#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <vector>

// Splitter frames that go to the line together, built whole before the
// line sees any of them: a full refresh, or a group such as the recall of a
// preset or a fixed layout.
//
// Each frame knows the device it addresses and the value it sets, so that
// whoever holds a batch can tell what it changes. A full refresh sets every
// value of every device it names: a later full refresh takes the place of
// its unsent frames that it sets again. Every other batch is a barrier, as
// each of its frames is, and replaces nothing.
class FrameBatch
{
public:
    // The address of a frame meant for every device (select all, and what
    // follows it).
    static constexpr int AllDevices = -1;
    // The address of a frame of a group that selects no device first: it
    // goes to whichever device the line has selected.
    static constexpr int SelectedDevice = -2;

    // What a frame sets; `index` says which row or output where it is one.
    enum class Sets : quint8 {
        Selection,
        Execute,
        RowVPos,
        RowVZoom,
        OutputHPos,
        OutputHZoom,
        Properties,
        Recall,
        Store,
    };

    // A frame's bytes lie in the batch's bytes, one frame after another.
    struct Frame
    {
        quint32 offset = 0;
        quint16 size = 0;
        Sets sets = Sets::Execute;
        quint8 index = 0;
        int address = AllDevices;
    };

    // A group: a barrier.
    FrameBatch() = default;
    // A full refresh of the devices at `addresses`.
    static FrameBatch fullRefresh(QSet<int> addresses);

    void add(QByteArrayView bytes, int address, Sets sets, quint8 index = 0);
    void reserve(qsizetype frames, qsizetype bytes);

    // Whether it takes the place of an earlier full refresh's unsent frames.
    bool supersedes() const { return m_supersedes; }
    // The devices it sets again, when it supersedes.
    const QSet<int> &addresses() const { return m_addresses; }
    const std::vector<Frame> &frames() const { return m_frames; }
    QByteArrayView bytesOf(const Frame &frame) const
    {
        return QByteArrayView(m_bytes).sliced(frame.offset, frame.size);
    }
    bool isEmpty() const { return m_frames.empty(); }
    // Its bytes in order, as the line receives them.
    const QByteArray &bytes() const { return m_bytes; }

private:
    bool m_supersedes = false;
    QSet<int> m_addresses;
    // One block for all frames, as a refresh has thousands of a few bytes.
    QByteArray m_bytes;
    std::vector<Frame> m_frames;
};
