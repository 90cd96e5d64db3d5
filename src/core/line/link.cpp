/*
 * Carries bytes and port changes to the serial line in the order they were asked for. Writes and
 * reopenings pass through queue(), which drops a write no port will take, hands it straight to an
 * unpaced backend, or lets it wait for sendDue(). That loop feeds the backend a short lead at a
 * time and is run again by the m_wake timer, using m_lineFreeAt as its estimate of when the line
 * falls silent. A lost port empties the queue and leaves m_offline set, and retry() then tries the
 * port until it opens or open() or Close() ends the wait. Watchers and signal receivers hear of
 * writes along the way, and the describing is skipped while there are none.
 */
#include "core/line/link.h"

#include "core/common/messageboxes.h"
#include "core/line/portbackend.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Counts from the first call, so only differences between two readings mean anything.
qint64 SteadyNs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.nsecsElapsed();
}

} // namespace

Link::Link(PortBackend &backend, MessageBoxes &boxes, QObject *parent)
    : QObject(parent), m_backend(backend), m_boxes(boxes), m_clock(SteadyNs)
{
    m_wake.setSingleShot(true);
    // A coarse timer may fire some percent off its time, which would eat into the lead the line
    // lives on between two wakes.
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &Link::sendDue);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &Link::retry);
    m_backend.setLostHandler([this](const QString &detail) { lost(detail); });
}

QString Link::deviceName(int n)
{
    // One character after "COM", as the port names allow one digit.
    return QStringLiteral("COM") + QChar(char16_t(48 + n));
}

void Link::OpenSplitterPort(int n)
{
    open(9600, n, Use::Splitters);
}

// Text that is no number becomes rate 0, which openNow() refuses with a box unless n is 0 and the
// port is just closed.
void Link::OpenPortAtBaud(const QString &rate, int n, Use use)
{
    bool ok = false;
    const qint32 baud = rate.toInt(&ok);
    open(ok ? baud : 0, n, use);
}

// Opens at once only when nothing waits, nothing is still going out and sendDue() is not running.
// Otherwise the reopening queues like a write, so bytes asked for earlier still leave on the old
// port.
void Link::open(qint32 baud, int n, Use use)
{
    // The operator's choice ends the wait for a lost port.
    if (m_offline) {
        m_offline.reset();
        m_retry.stop();
        emit backlogChanged();
    }
    if (m_queue.isEmpty() && outstandingNs() == 0 && !m_sending) {
        openNow(baud, n, use);
        return;
    }
    SendQueue::Item item;
    item.kind = SendQueue::Item::Kind::Reopen;
    item.port = n;
    item.baud = baud;
    item.use = use;
    // Counted before queue(), which may make the reopening right away and count it down again.
    ++(use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings);
    queue(std::move(item));
}

// Closes the old port before trying the new one, so a failure leaves the line closed. Port 0 ends
// after the close, with no signal.
void Link::openNow(qint32 baud, int n, Use use)
{
    // A box about this open is raised while it is being made.
    m_opening = use;
    const auto done = qScopeGuard([this] { m_opening.reset(); });
    if (m_backend.isOpen())
        m_backend.close();
    m_openPort = 0;
    if (n == 0) {
        CurrentPort = 0;
        return;
    }
    QString detail;
    if (n < 1 || n > 9 || baud <= 0) {
        detail = QStringLiteral("There is no such port or rate.");
    } else if (m_backend.open(n, baud, &detail)) {
        CurrentPort = quint8(n);
        m_openPort = n;
        m_baud = baud;
        m_use = use;
        // Starts the estimate afresh: time owed to the previous port must not hold up this one.
        m_lineFreeAt = m_clock();
        emit portOpened(n);
        return;
    }
    // CurrentPort keeps the last good port, although nothing is open now.
    // Told before the box, which may stay up unanswered: a port that is to
    // be tried again is tried meanwhile.
    m_lastOpenFailure = detail;
    emit openFailed(n, use);
    m_boxes.error(QStringLiteral("Error Opening ") + deviceName(n), detail);
}

void Link::SendText(const QByteArray &text, Content content)
{
    if (text.isEmpty())
        return;
    SendQueue::Item item;
    item.bytes = text;
    item.content = content;
    queue(std::move(item));
}

// Between beginRefresh() and endRefresh() a plain frame joins the refresh too, so that a later
// refresh can tell it from frames sent on their own.
void Link::SendFrame(const QByteArray &frame)
{
    if (!SerialEnabled)
        return;
    if (m_refresh != SendQueue::NoRefresh) {
        SendRefreshFrame(frame, SendQueue::AllDevices);
        return;
    }
    SendText(frame, Content::SplitterFrame);
}

// Drops older frames before taking a new refresh number, and collects them only if someone is to
// be told. While splitter frames are muted this refresh would queue nothing in their place, so the
// older ones are left waiting.
void Link::beginRefresh(const QSet<int> &addresses)
{
    if (SerialEnabled) {
        if (m_watched) {
            std::vector<SendQueue::Item> dropped;
            m_queue.supersede(addresses, &dropped);
            dropAll(dropped, Drop::Superseded);
        } else {
            m_queue.supersede(addresses);
        }
    }
    m_refresh = ++m_lastRefresh;
}

void Link::SendRefreshFrame(const QByteArray &frame, int address)
{
    if (!SerialEnabled || frame.isEmpty())
        return;
    SendQueue::Item item;
    item.bytes = frame;
    item.refresh = m_refresh;
    item.address = address;
    item.content = Content::SplitterFrame;
    queue(std::move(item));
}

void Link::endRefresh()
{
    m_refresh = SendQueue::NoRefresh;
}

// Numbers every write, watched or not, so ids run on without gaps. The port noted here is a
// forecast; hand() reports the one really used.
void Link::queue(SendQueue::Item item)
{
    const bool write = item.kind == SendQueue::Item::Kind::Write;
    if (write) {
        item.id = ++m_lastId;
        if (m_watched) {
            // The port it will go out at: the last reopening's ahead of it.
            if (const SendQueue::Item *reopening = m_queue.lastReopening()) {
                item.port = reopening->port;
                item.baud = reopening->baud;
            } else if (m_backend.isOpen()) {
                item.port = m_openPort;
                item.baud = m_baud;
            }
            tellQueued(Described(item, item.port, item.baud));
        }
    }
    // Only a reopening waiting ahead gives writes made now a port to go to.
    const bool aPortWillTakeIt = m_backend.isOpen() || m_queue.reopenings() > 0 || m_sending;
    // m_sending counts as a port to come: a reopening already off the queue may still have its box
    // up. A write made then waits, and sendDue() drops it if no port is open after all.
    if (write && !aPortWillTakeIt) {
        m_unsent += item.bytes.size();
        if (m_watched)
            tellDropped(Described(item, 0, 0), Drop::NoPort);
        return;
    }
    // A line that takes everything at once, with nothing waiting: straight
    // through, without the queue's bookkeeping.
    if (write && !m_backend.isPaced() && m_queue.isEmpty() && !m_sending) {
        // This path leaves m_busy alone, so such a write causes neither backlogChanged() nor
        // drained().
        hand(item);
        return;
    }
    m_queue.push(std::move(item));
    if (!m_busy) {
        m_busy = true;
        emit backlogChanged();
    }
    // While the line is full the timer hands on what is due.
    if (!m_lineFull)
        sendDue();
}

// Ten bits a byte: at 9600 baud 1,041,666 ns, at 4800 baud 2,083,333 ns. Without a rate it is 0,
// which callers must not divide by.
qint64 Link::byteNs() const
{
    // Start bit, eight data bits, stop bit.
    return m_baud > 0 ? 10'000'000'000LL / m_baud : 0;
}

// Takes the larger of two views, as either may run short. If the clock says the line is free but
// the system still holds 48 bytes at 9600 baud, about 50 ms are left. An unpaced backend owes
// nothing, so reopenings never wait for it.
qint64 Link::outstandingNs() const
{
    if (!m_backend.isOpen() || !m_backend.isPaced())
        return 0;
    const qint64 byClock = std::max<qint64>(0, m_lineFreeAt - m_clock());
    const qint64 bySystem = m_backend.bytesPending() * byteNs();
    return std::max(byClock, bySystem);
}

void Link::wakeIn(qint64 ns)
{
    // Rounds up, so 1.5 ms becomes 2 and the timer is not set short of the time asked for. A
    // running timer is only ever brought forward; waking too early is harmless, since sendDue()
    // measures again and sleeps on.
    const qint64 ms = std::max<qint64>(1, (ns + 999'999) / 1'000'000);
    if (!m_wake.isActive() || m_wake.remainingTime() > ms)
        m_wake.start(int(std::min<qint64>(ms, 60'000)));
}

void Link::sendDue()
{
    // A box raised by a reopening runs the event loop; the loop below goes
    // on when it returns.
    if (m_sending)
        return;
    m_sending = true;
    m_lineFull = false;
    while (!m_queue.isEmpty()) {
        if (m_queue.front().kind == SendQueue::Item::Kind::Reopen) {
            // Closing the port now would cut off what the system still holds, so the reopening and
            // everything behind it wait for a clear line.
            const qint64 left = outstandingNs();
            if (left > 0) {
                m_lineFull = true;
                wakeIn(left);
                break;
            }
            // Taken off and counted down before the open, whose box may let other code run and
            // change the queue. From there on m_opening keeps isReopening() true.
            const SendQueue::Item item = m_queue.takeFront();
            --(item.use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings);
            openNow(item.baud, item.port, item.use);
            continue;
        }
        if (!m_backend.isOpen()) {
            // Its port is gone; nothing of it goes to another one.
            const SendQueue::Item item = m_queue.takeFront();
            m_unsent += item.bytes.size();
            if (m_watched)
                tellDropped(Described(item, item.port, item.baud), Drop::NoPort);
            continue;
        }
        if (m_backend.isPaced()) {
            const qint64 left = outstandingNs();
            // Tested before a write, not after, so one long write may overrun the lead. With 130
            // ms left the timer is set to 80 ms, when 50 ms remain; at 9600 baud the full lead is
            // about 96 bytes.
            if (left >= LeadNs) {
                // Woken when half the lead is left, to hand over the next half.
                m_lineFull = true;
                wakeIn(left - LeadNs / 2);
                break;
            }
            const qint64 now = m_clock();
            // What the system says it holds moves the estimate, never back.
            m_lineFreeAt = std::max({m_lineFreeAt, now, now + m_backend.bytesPending() * byteNs()});
        }
        const SendQueue::Item item = m_queue.takeFront();
        // Added for an unpaced backend as well, where outstandingNs() ignores it.
        m_lineFreeAt += item.bytes.size() * byteNs();
        hand(item);
    }
    m_sending = false;
    checkIdle();
}

// An empty queue is not yet the end: the timer returns through sendDue() until the line has run
// dry. m_busy makes drained() come once for each backlog.
void Link::checkIdle()
{
    if (!m_queue.isEmpty())
        return;
    const qint64 left = outstandingNs();
    if (left > 0) {
        wakeIn(left);
        return;
    }
    if (m_busy) {
        m_busy = false;
        emit backlogChanged();
        emit drained();
    }
}

// Adds what the system still holds to what was queued, so 30 bytes waiting and 20 pending return
// 50. The pending count has to be read before the port closes. drained() is not emitted, as the
// bytes never went.
qint64 Link::Close()
{
    m_offline.reset();
    m_retry.stop();
    m_wake.stop();
    m_lineFull = false;
    qint64 dropped = 0;
    if (m_watched) {
        std::vector<SendQueue::Item> items;
        dropped = m_queue.clear(&items);
        dropAll(items, Drop::Closed);
    } else {
        dropped = m_queue.clear();
    }
    m_cubeReopenings = m_splitterReopenings = 0;
    if (m_backend.isOpen()) {
        dropped += m_backend.bytesPending();
        m_backend.close();
    }
    m_openPort = 0;
    m_unsent += dropped;
    if (m_busy) {
        m_busy = false;
        emit backlogChanged();
    }
    return dropped;
}

// Does nothing when a port is open or the port or rate is out of range. The reason shown is that
// of the last failed open, which openNow() stores before openFailed(), so a slot of that signal
// can call this.
void Link::keepTrying(int n, qint32 baud, Use use)
{
    if (n < 1 || n > 9 || baud <= 0 || m_backend.isOpen())
        return;
    m_offline = Offline{n, baud, use, m_lastOpenFailure};
    m_retry.start();
    emit portLost(n);
    emit backlogChanged();
}

void Link::lost(const QString &detail)
{
    // Kept aside, since m_openPort is zeroed before portLost() names the port.
    const int port = m_openPort;
    m_openPort = 0;
    m_offline = Offline{port, m_baud, m_use, detail};
    // The port is gone: what waited for it is not sent to another one, and
    // the refresh at its return sets the splitters again.
    if (m_watched) {
        std::vector<SendQueue::Item> items;
        m_unsent += m_queue.clear(&items);
        dropAll(items, Drop::PortLost);
    } else {
        m_unsent += m_queue.clear();
    }
    m_cubeReopenings = m_splitterReopenings = 0;
    m_wake.stop();
    m_lineFull = false;
    // Ends the backlog without drained(): what waited was dropped, not sent.
    m_busy = false;
    m_retry.start();
    emit portLost(port);
    emit backlogChanged();
}

// Fails without a box. While the reason stays the same, repeated failures are silent; a new one is
// announced once through backlogChanged().
void Link::retry()
{
    if (!m_offline || m_backend.isOpen()) {
        m_retry.stop();
        return;
    }
    QString detail;
    if (!m_backend.open(m_offline->port, m_offline->baud, &detail)) {
        if (detail != m_offline->reason) {
            m_offline->reason = detail;
            emit backlogChanged();
        }
        return;
    }
    m_retry.stop();
    // Copied because the reset destroys it. All state is settled before the first signal, so a
    // slot that asks state() or opens another port finds the line as it is.
    const Offline back = *m_offline;
    m_offline.reset();
    m_openPort = back.port;
    m_baud = back.baud;
    m_use = back.use;
    m_lineFreeAt = m_clock();
    emit backlogChanged();
    emit portOpened(back.port);
    emit portRestored(back.port);
}

Link::State Link::state() const
{
    if (m_offline)
        return State::Offline;
    return m_backend.isOpen() ? State::Open : State::Closed;
}

bool Link::isOpen() const
{
    return m_backend.isOpen();
}

bool Link::isReopening(Use use) const
{
    return (m_opening && *m_opening == use)
           || (use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings) > 0;
}

// Turns the time still owed back into bytes: 50 ms at 9600 baud count as 48, on top of the queue.
qint64 Link::backlogBytes() const
{
    const qint64 perByte = byteNs();
    return m_queue.bytes() + (perByte > 0 ? outstandingNs() / perByte : 0);
}

// Reckons the whole queue at the present rate, even bytes behind a reopening that will change it.
qint64 Link::backlogNs() const
{
    return m_queue.bytes() * byteNs() + outstandingNs();
}

bool Link::isIdle() const
{
    return m_queue.isEmpty() && outstandingNs() == 0;
}

// With several reopenings waiting, the last one counts. 0 means none, or one that only closes the
// port.
int Link::reopeningPort() const
{
    const SendQueue::Item *item = m_queue.lastReopening();
    return item ? item->port : 0;
}

qint32 Link::reopeningBaud() const
{
    const SendQueue::Item *item = m_queue.lastReopening();
    return item ? item->baud : 0;
}

// Port and rate come apart from the item because a sent write is told with the open port's, a
// dropped one with those it was queued for.
Link::Write Link::Described(const SendQueue::Item &item, int port, qint32 baud)
{
    return Write{item.id, item.bytes, item.content, port, baud};
}

void Link::hand(const SendQueue::Item &item)
{
    // Told first: a log written from it holds every write that went out,
    // whatever happens while the backend has it.
    if (m_watched) {
        const Write write = Described(item, m_openPort, m_baud);
        for (LineWatcher *watcher : m_watchers)
            watcher->writeSent(write);
        if (m_signalled)
            emit writeSent(write);
    }
    m_backend.write(item.bytes);
}

// The list is walked while watchers are called, so a watcher must not add or remove one from
// within its call: that would invalidate the loop.
void Link::tellQueued(const Write &write)
{
    for (LineWatcher *watcher : m_watchers)
        watcher->writeQueued(write);
    if (m_signalled)
        emit writeQueued(write);
}

void Link::tellDropped(const Write &write, Drop why)
{
    for (LineWatcher *watcher : m_watchers)
        watcher->writeDropped(write, why);
    if (m_signalled)
        emit writeDropped(write, why);
}

void Link::dropAll(const std::vector<SendQueue::Item> &items, Drop why)
{
    for (const SendQueue::Item &item : items)
        tellDropped(Described(item, item.port, item.baud), why);
}

// Null and a watcher already listed are ignored, so nobody is told twice of one write.
void Link::addWatcher(LineWatcher *watcher)
{
    if (watcher && std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end())
        m_watchers.push_back(watcher);
    rewatch();
}

void Link::removeWatcher(LineWatcher *watcher)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
    rewatch();
}

// m_signalled is never cleared, so after one connection to a write signal the writes go on being
// described even when the last watcher leaves.
void Link::rewatch()
{
    m_watched = m_signalled || !m_watchers.empty();
}

namespace {

bool IsWriteSignal(const QMetaMethod &signal)
{
    static const QMetaMethod queued = QMetaMethod::fromSignal(&Link::writeQueued);
    static const QMetaMethod sent = QMetaMethod::fromSignal(&Link::writeSent);
    static const QMetaMethod dropped = QMetaMethod::fromSignal(&Link::writeDropped);
    return signal == queued || signal == sent || signal == dropped;
}

} // namespace

void Link::connectNotify(const QMetaMethod &signal)
{
    if (IsWriteSignal(signal)) {
        m_signalled = true;
        rewatch();
    }
}
