#pragma once

#include "core/line/link.h"
#include "core/line/splitter.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

// The splitter routines over a line that records every write, with message
// boxes answered from a script: what a test of a core object that sends
// frames builds on.
struct RecordedLine
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
};

// What a full refresh of `devices` is on a line that takes everything at
// once: the reference a test of the queue compares what arrived with.
inline QByteArray RefreshBytes(const DeviceList &devices)
{
    RecordedLine line;
    line.link.openSplitterPort(1);
    line.splitter.fullRefresh(devices);
    return line.backend.all();
}
