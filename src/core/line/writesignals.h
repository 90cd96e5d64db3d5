#pragma once

#include "core/line/linewatcher.h"

class Link;

// The link's write signals as a watcher, told after the program's own.
class WriteSignals : public LineWatcher
{
public:
    explicit WriteSignals(Link &link) : m_link(link) {}

    void writeQueued(const LineWrite &write) override;
    void writeSent(const LineWrite &write) override;
    void writeDropped(const LineWrite &write, LineWrite::Drop why) override;

private:
    Link &m_link;
};
