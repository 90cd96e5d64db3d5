#pragma once

#include "core/line/framebatch.h"
#include "core/line/linepacer.h"
#include "core/line/linetap.h"
#include "core/line/linewatcher.h"
#include "core/line/portbackend.h"
#include "core/line/portlife.h"
#include "core/line/sendqueue.h"
#include "core/line/splittermodel.h"
#include "core/line/writesignals.h"

#include <QObject>

#include <functional>
#include <vector>

class MessageBoxes;

// The one serial line of the program: which COM port is open, the
// "Enable Serial Port" gate for splitter frames, and the queue everything
// bound for the line waits in.
//
// The queue hands the backend only what the line carries in the next
// tenth of a second (LinePacer), so unsent bytes stay here: a newer full
// refresh replaces an older one's unsent frames, a reopening waits until
// what was queued before it is on the line, and what is left at the end can
// be sent before the port closes. A backend that is not paced (a recording
// one) takes every write at once.
//
// The port's life is PortLife's: a port that fails keeps its identity, is
// tried again every second, and the link says when it is back. Whoever
// watches the writes is told through LineTap.
class Link : public QObject, private PortLife::Events
{
    Q_OBJECT
public:
    using Use = SendQueue::Use;
    using Content = LineDecoder::Content;
    enum class State { Closed, Open, Offline };
    Q_ENUM(State)

    using Write = LineWrite;
    using Drop = LineWrite::Drop;

    static constexpr qint64 LeadNs = LinePacer::LeadNs;
    static constexpr int RetryMs = PortLife::RetryMs;

    Link(PortBackend &backend, MessageBoxes &boxes, QObject *parent = nullptr);

    // The last port opened successfully (1..9 for COM1..COM9), 0 for none.
    quint8 currentPort = 0;
    // Mutes splitter frames only; cube text and keypad codes still go out.
    bool serialEnabled = true;

    // (Re)opens COMn for the splitters at 9600 baud, 8-N-1. n = 0 closes.
    // Waits in the queue behind what is there: the result is announced by
    // portOpened() or openFailed(), at once when nothing waits.
    void openSplitterPort(int n);
    // The same at a rate given as text: "1200", "2400", "4800", "9600", "19200".
    void openPortAtBaud(const QString &rate, int n, Use use = Use::Splitters);
    // Raw bytes in one write, not gated by serialEnabled: cube text, or
    // keypad codes.
    void sendText(const QByteArray &text, Content content = Content::CubeText);
    // One splitter frame in one write; dropped while serialEnabled is false.
    void sendFrame(const QByteArray &frame);
    // A select device frame on its own: a later full refresh, which selects
    // again, drops it while it waits.
    void sendLoneSelect(const QByteArray &frame);
    // The frames of a batch, one write each, in order; dropped while
    // serialEnabled is false. A full refresh first drops the unsent frames
    // of an earlier one that it sets again, back to the last barrier.
    void sendBatch(const FrameBatch &batch);

    // COMn, which did not open, is wanted all the same: it is tried again
    // every second, as a port that was lost, until it opens or another one
    // is chosen. For the port the settings name at start, whose device may
    // be plugged in later.
    void keepTrying(int n, qint32 baud = 9600, Use use = Use::Splitters);

    // Frames that go only while nothing else waits, one write each (the
    // healing refresh): told queued now, and dropped whole, told
    // superseded, as soon as anything else is queued or the port is opened,
    // closed or lost. What was handed over already is whole frames.
    void sendInBackground(const FrameBatch &batch);
    bool hasBackgroundWork() const { return !m_background.empty(); }
    qint64 backgroundBytes() const;
    void dropBackgroundWork(Drop why = Drop::Superseded);
    // Writes made since the start, sent or not.
    quint64 writesMade() const { return m_lastId; }

    // Closes the port now. What was still queued or held by the system is
    // dropped; returns its bytes.
    qint64 close();

    State state() const;
    bool isOpen() const;
    // The rate the open port runs at, 0 when none is open.
    qint32 baud() const { return isOpen() ? m_life.baud() : 0; }
    // Whom the open port was opened for.
    Use use() const { return m_life.use(); }
    // A reopening for `use` waits in the queue or is being made.
    bool isReopening(Use use) const;
    // The port that failed and is tried again, with why, while offline: a
    // lost device, or a network line whose connection is away.
    int offlinePort() const;
    QString offlineReason() const;
    // A network line's connection in the operator's words ("Connected to
    // wallserver:4001"), empty for a local device or no open port.
    QString connectionText() const;
    // Writes handed over now go on: the port is open and, for a network
    // line, connected.
    bool takesWrites() const;

    // What has not reached the line yet: queued and handed over.
    qint64 backlogBytes() const;
    // The line time of the backlog at the open port's rate, in ns.
    qint64 backlogNs() const;
    // Nothing waits, background work included, and everything handed over
    // is on the line.
    bool isIdle() const;
    // The port a waiting reopening opens, its rate, or 0.
    int reopeningPort() const;
    qint32 reopeningBaud() const;
    // Bytes that never went: made while no port was open or the port was
    // lost, or dropped at a close. Superseded frames are not counted.
    qint64 unsentBytes() const { return m_unsent; }

    // While kept, what the splitters hold as far as the frames handed to the
    // port tell (SplitterModel); nothing is known when keeping begins, nor
    // after the port opened, closed, failed or came back.
    void setKeepsSplitterModel(bool keep);
    bool keepsSplitterModel() const { return m_keepsModel; }
    const SplitterModel &splittersOnTheLine() const { return m_wire; }
    // What they will hold once everything queued is on the line.
    SplitterModel splittersAfterTheQueue() const;
    // The unsent frames of earlier full refreshes that set one of
    // `addresses` or address every device, as a full refresh of them drops
    // them (told as superseded).
    void dropUnsentRefreshes(const QSet<int> &addresses);

    // Told of every write as the signals below are, by a plain call; not
    // owned, and removed before it goes.
    void addWatcher(LineWatcher *watcher) { m_tap.addWatcher(watcher); }
    void removeWatcher(LineWatcher *watcher) { m_tap.removeWatcher(watcher); }

    // Monotonic nanoseconds; tests pass a clock of their own.
    void setClock(std::function<qint64()> clock) { m_pacer.setClock(std::move(clock)); }
    // Hands the backend what is due now, and reopens when the line is clear.
    void sendDue();

    static QString deviceName(int n) { return PortLife::deviceName(n); }

signals:
    void portOpened(int n);
    void openFailed(int n, Link::Use use);
    // The open port failed; it is tried again every second.
    void portLost(int n);
    // The lost port is open again, at the rate it had.
    void portRestored(int n);
    // The backlog began or ended, or the state of the line changed.
    void backlogChanged();
    // The queue is empty and everything is on the line.
    void drained();
    // Every write is queued, then handed to the backend (told just before)
    // or dropped unsent. Writes made while no port can take them are queued
    // and dropped at once.
    void writeQueued(const Link::Write &write);
    void writeSent(const Link::Write &write);
    void writeDropped(const Link::Write &write, Link::Drop why);

protected:
    // The writes are described only once someone listens. Not undone at a
    // disconnection: Qt may hold its own lock then, and asking it who is
    // still connected would wait on that lock for ever.
    void connectNotify(const QMetaMethod &signal) override;

private:
    void portOpenedNow(int n, qint32 baud) override;
    void portFailedToOpen(int n, Use use) override;
    void portWentAway(int n) override;
    void portCameBack(int n, qint32 baud) override;
    void offlineReasonChanged() override;
    void connectionChanged(PortBackend::Connection what);
    // Everything waiting is dropped, told `why`.
    void dropQueue(Drop why);

    void queue(SendQueue::Item item);
    void open(qint32 baud, int n, Use use);
    void openNow(qint32 baud, int n, Use use);
    void checkIdle();
    void hand(const SendQueue::Item &item);
    // Every write reaches the backend here.
    void writeToPort(const QByteArray &bytes, Content content);
    void forgetSplitters();
    void tellDropped(const std::vector<SendQueue::Item> &items, Drop why);
    // The port the writes queued now go out at: the last reopening's ahead
    // of them, else the open one.
    std::pair<int, qint32> portAhead() const;
    bool goesStraightThrough() const;

    PortBackend &m_backend;
    SendQueue m_queue;
    LineTap m_tap;
    WriteSignals m_signals{*this};
    LinePacer m_pacer;
    PortLife m_life;
    int m_cubeReopenings = 0;
    int m_splitterReopenings = 0;
    quint64 m_lastRefresh = SendQueue::NoRefresh;
    qint64 m_unsent = 0;
    bool m_sending = false;
    // The lead is handed over, or a reopening waits: the timer goes on.
    bool m_lineFull = false;
    bool m_busy = false;
    // The open network line's connection is away; the queue waits for it.
    bool m_away = false;
    quint64 m_lastId = 0;
    bool m_keepsModel = false;
    SplitterModel m_wire;
    std::deque<SendQueue::Item> m_background;
    qint64 m_backgroundBytes = 0;
};
