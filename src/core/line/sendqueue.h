#pragma once

#include "core/line/decoder.h"
#include "core/line/framebatch.h"

#include <QByteArray>
#include <QSet>

#include <deque>
#include <vector>

// What waits for the line, in the order it was made: whole writes (a
// splitter frame, a cube command, a keypad code) and reopenings of the port.
//
// A full refresh sets every value of every device it addresses, so the
// unsent frames of an earlier full refresh that a later one sets again need
// not go: they are dropped when the later one begins. Anything else is a
// barrier nothing is dropped across, since a later refresh would not undo
// it (a memory store, a recall, an execute of a partial change, cube text,
// keypad codes, a reopen). A select device sent alone is no barrier: a
// refresh selects again before anything it sends, so it goes with the
// frames the refresh drops.
class SendQueue
{
public:
    // The address of a refresh frame meant for every device (select all and
    // execute at its end).
    static constexpr int AllDevices = FrameBatch::AllDevices;
    // The stream of barriers.
    static constexpr quint64 NoRefresh = 0;

    enum class Use { Splitters, Cubes };

    struct Item
    {
        enum class Kind { Write, Reopen };
        Kind kind = Kind::Write;
        QByteArray bytes;
        // The full refresh this write belongs to, or NoRefresh.
        quint64 refresh = NoRefresh;
        // The device a refresh write addresses, or AllDevices.
        int address = AllDevices;
        // Of a reopening: COMn (0 closes), its rate and whom it is for.
        int port = 0;
        qint32 baud = 0;
        Use use = Use::Splitters;
        // Of a write: what it carries, and the number that names it to
        // whoever watches the line.
        LineDecoder::Content content = LineDecoder::Content::SplitterFrame;
        quint64 id = 0;
        // A select device sent alone, as when another device becomes current.
        bool loneSelect = false;
        // Of the work that goes only while nothing else waits.
        bool background = false;
    };

    void push(Item item);
    // A full refresh of the devices at `addresses` is about to be queued:
    // drops the waiting writes of earlier refreshes, back to the last
    // barrier, that address one of them or every device. Returns the bytes
    // dropped; the writes dropped go to `dropped` where one is given.
    qint64 supersede(const QSet<int> &addresses, std::vector<Item> *dropped = nullptr);

    bool isEmpty() const { return m_items.empty(); }
    // In the order they go.
    const std::deque<Item> &items() const { return m_items; }
    const Item &front() const { return m_items.front(); }
    Item takeFront();
    // Drops everything; returns the bytes of the writes dropped, which go
    // to `dropped` where one is given.
    qint64 clear(std::vector<Item> *dropped = nullptr);

    // Bytes of the writes waiting.
    qint64 bytes() const { return m_bytes; }
    // Reopenings waiting.
    int reopenings() const { return m_reopenings; }
    // The last reopening waiting, or nullptr.
    const Item *lastReopening() const;

private:
    std::deque<Item> m_items;
    qint64 m_bytes = 0;
    int m_reopenings = 0;
    // Counted from the first item ever pushed, so that the last reopening
    // is found without a walk through a long queue: nothing but takeFront
    // and clear removes a reopening, and nothing removes what lies before it.
    quint64 m_taken = 0;
    quint64 m_lastReopeningAt = 0;
};
