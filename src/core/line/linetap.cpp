/*
 * Passes each event of a write to the watchers in the order they were added, the signaller last.
 * Adding, removing or setting the signaller rebuilds m_told, the list every telling method walks.
 * Runs are counted, so watchers hear only of the outermost one.
 */
#include "core/line/linetap.h"

#include <algorithm>

void LineTap::addWatcher(LineWatcher *watcher)
{
    // A watcher listed twice would be told of each write twice.
    if (watcher && std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end())
        m_watchers.push_back(watcher);
    rewatch();
}

void LineTap::removeWatcher(LineWatcher *watcher)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
    rewatch();
}

void LineTap::addSignals(LineWatcher *signaller)
{
    m_signals = signaller;
    rewatch();
}

void LineTap::rewatch()
{
    m_told = m_watchers;
    if (m_signals)
        m_told.push_back(m_signals);
    m_watched = !m_told.empty();
}

void LineTap::runBegins()
{
    if (m_depth++ > 0)
        return;
    for (LineWatcher *watcher : m_told)
        watcher->runBegins();
}

void LineTap::runEnds()
{
    // Begin, begin, end, end takes the depth through 1, 2, 1, 0, and only the last end is told. An
    // end without a beginning is ignored.
    if (m_depth == 0 || --m_depth > 0)
        return;
    for (LineWatcher *watcher : m_told)
        watcher->runEnds();
}

void LineTap::queued(const LineWrite &write)
{
    for (LineWatcher *watcher : m_told)
        watcher->writeQueued(write);
}

void LineTap::sent(const LineWrite &write)
{
    for (LineWatcher *watcher : m_told)
        watcher->writeSent(write);
}

void LineTap::queuedAndSent(const LineWrite &write)
{
    for (LineWatcher *watcher : m_told)
        watcher->writeQueuedAndSent(write);
}

void LineTap::dropped(const LineWrite &write, LineWrite::Drop why)
{
    for (LineWatcher *watcher : m_told)
        watcher->writeDropped(write, why);
}
