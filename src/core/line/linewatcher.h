#pragma once

#include "core/line/decoder.h"

#include <QByteArray>

// One write bound for the line, as whoever watches the line sees it: the
// number that names it, its bytes and what they are, and the port and rate
// it goes out at (0 for none).
struct LineWrite
{
    // Why a write never went: a later full refresh sets its values again,
    // the port failed, the port was closed, or no port was there to take it.
    enum class Drop { Superseded, PortLost, Closed, NoPort };

    quint64 id = 0;
    QByteArray bytes;
    LineDecoder::Content content = LineDecoder::Content::SplitterFrame;
    int port = 0;
    qint32 baud = 0;
    // Sent only while nothing else waits: the healing refresh.
    bool background = false;
};

// What the program's own watchers of the line (the traffic collector, the
// log) are told of every write, by a plain call: a signal costs more than
// the frame it tells of, and writes come by the thousand.
class LineWatcher
{
public:
    virtual ~LineWatcher() = default;
    virtual void writeQueued(const LineWrite &write) = 0;
    // Just before the backend has it.
    virtual void writeSent(const LineWrite &write) = 0;
    virtual void writeDropped(const LineWrite &write, LineWrite::Drop why) = 0;
    // Queued and handed to the backend at once, on a line that takes
    // everything: one call for the two.
    virtual void writeQueuedAndSent(const LineWrite &write)
    {
        writeQueued(write);
        writeSent(write);
    }
    // A run of writes told one after another, within a few microseconds
    // (the frames of a batch, what the link hands the line at once), comes
    // between these: a watcher may read its clock once for all of them.
    virtual void runBegins() {}
    virtual void runEnds() {}
};
