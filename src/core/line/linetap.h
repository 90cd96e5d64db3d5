#pragma once

#include "core/line/linewatcher.h"
#include "core/line/sendqueue.h"

#include <vector>

// Who is told of the line's writes: the program's own watchers by a plain
// call, then the link's write signals, through a watcher of their own that
// comes last. The link describes a write only while isWatched().
class LineTap
{
public:
    // Not owned; removed before they go.
    void addWatcher(LineWatcher *watcher);
    void removeWatcher(LineWatcher *watcher);
    // The watcher that emits the link's signals, once they have a receiver.
    void addSignals(LineWatcher *signaller);

    bool isWatched() const { return m_watched; }

    static LineWrite described(const SendQueue::Item &item, int port, qint32 baud)
    {
        return LineWrite{item.id, item.bytes, item.content, port, baud, item.background};
    }

    // A run of writes told one after another (the frames of a batch, what
    // one pass hands the backend) comes between these; runs may nest.
    void runBegins();
    void runEnds();
    // Something that may take long (a reopening, whose box runs the event
    // loop) is done outside the run it is met in.
    template<typename Action>
    void outsideRun(Action &&action)
    {
        const int depth = m_depth;
        if (depth > 0) {
            m_depth = 1;
            runEnds();
        }
        action();
        if (depth > 0) {
            runBegins();
            m_depth = depth;
        }
    }

    void queued(const LineWrite &write);
    void sent(const LineWrite &write);
    // Each watcher is told of both before the next is told.
    void queuedAndSent(const LineWrite &write);
    void dropped(const LineWrite &write, LineWrite::Drop why);

private:
    void rewatch();

    std::vector<LineWatcher *> m_watchers;
    LineWatcher *m_signals = nullptr;
    // All of them, the signals last.
    std::vector<LineWatcher *> m_told;
    bool m_watched = false;
    int m_depth = 0;
};
