#include "core/line/link.h"

#include "core/line/portbackend.h"

#include <QMetaMethod>

Link::Link(PortBackend &backend, MessageBoxes &boxes, QObject *parent)
    : QObject(parent), m_backend(backend), m_pacer(backend, [this] { sendDue(); }),
      m_life(backend, boxes, *this)
{
    backend.setConnectionHandler([this](PortBackend::Connection what) { connectionChanged(what); });
}

void Link::openSplitterPort(int n)
{
    open(9600, n, Use::Splitters);
}

void Link::openPortAtBaud(const QString &rate, int n, Use use)
{
    bool ok = false;
    const qint32 baud = rate.toInt(&ok);
    open(ok ? baud : 0, n, use);
}

void Link::open(qint32 baud, int n, Use use)
{
    if (hasBackgroundWork()) {
        dropBackgroundWork();
        checkIdle();
    }
    // The operator's choice ends the wait for a lost port, and for a network
    // line's connection: what waits for it goes nowhere else.
    if (m_life.endWait())
        emit backlogChanged();
    if (m_away) {
        dropQueue(Drop::PortLost);
        openNow(baud, n, use);
        return;
    }
    if (m_queue.isEmpty() && m_pacer.outstandingNs() == 0 && !m_sending) {
        openNow(baud, n, use);
        return;
    }
    SendQueue::Item item;
    item.kind = SendQueue::Item::Kind::Reopen;
    item.port = n;
    item.baud = baud;
    item.use = use;
    ++(use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings);
    queue(std::move(item));
}

void Link::openNow(qint32 baud, int n, Use use)
{
    m_away = false;
    m_life.open(baud, n, use);
    if (n == 0)
        currentPort = 0;
    // A port that did not open leaves currentPort at the last good one.
}

void Link::portOpenedNow(int n, qint32 baud)
{
    // Whatever the splitters held, this program no longer knows it: a
    // reopening may have cut a frame, and the port may have gone elsewhere.
    forgetSplitters();
    currentPort = quint8(n);
    m_pacer.restart(baud);
    emit portOpened(n);
}

void Link::portFailedToOpen(int n, Use use)
{
    emit openFailed(n, use);
}

void Link::dropQueue(Drop why)
{
    dropBackgroundWork(why);
    if (m_tap.isWatched()) {
        std::vector<SendQueue::Item> items;
        m_unsent += m_queue.clear(&items);
        tellDropped(items, why);
    } else {
        m_unsent += m_queue.clear();
    }
    m_cubeReopenings = m_splitterReopenings = 0;
}

void Link::portWentAway(int n)
{
    // The port is gone: what waited for it is not sent to another one, and
    // the refresh at its return sets the splitters again.
    m_away = false;
    dropQueue(Drop::PortLost);
    m_pacer.stop();
    m_lineFull = false;
    m_busy = false;
    forgetSplitters();
    emit portLost(n);
    emit backlogChanged();
}

void Link::portCameBack(int n, qint32 baud)
{
    forgetSplitters();
    m_pacer.restart(baud);
    emit backlogChanged();
    emit portOpened(n);
    emit portRestored(n);
}

void Link::offlineReasonChanged()
{
    emit backlogChanged();
}

void Link::connectionChanged(PortBackend::Connection what)
{
    const int n = m_life.openPort();
    switch (what) {
    case PortBackend::Connection::Told:
        break;
    case PortBackend::Connection::Away:
        if (m_away)
            break;
        // Unlike a lost device, the queue waits for the connection: nothing
        // of it is lost, and the backend sends again what it could not
        // deliver whole.
        m_away = true;
        dropBackgroundWork(Drop::PortLost);
        m_pacer.stop();
        m_lineFull = false;
        forgetSplitters();
        emit portLost(n);
        break;
    case PortBackend::Connection::Ready:
        if (m_away) {
            // As a device plugged back in: the splitters may have lost what
            // was cut, and are set again.
            m_away = false;
            forgetSplitters();
            m_pacer.restart(m_life.baud());
            emit backlogChanged();
            emit portOpened(n);
            emit portRestored(n);
        }
        emit backlogChanged();
        if (!m_lineFull)
            sendDue();
        return;
    }
    emit backlogChanged();
}

void Link::sendText(const QByteArray &text, Content content)
{
    if (text.isEmpty())
        return;
    SendQueue::Item item;
    item.bytes = text;
    item.content = content;
    queue(std::move(item));
}

void Link::sendFrame(const QByteArray &frame)
{
    if (!serialEnabled)
        return;
    sendText(frame, Content::SplitterFrame);
}

void Link::dropUnsentRefreshes(const QSet<int> &addresses)
{
    if (m_tap.isWatched()) {
        std::vector<SendQueue::Item> dropped;
        m_queue.supersede(addresses, &dropped);
        tellDropped(dropped, Drop::Superseded);
    } else {
        m_queue.supersede(addresses);
    }
}

void Link::sendLoneSelect(const QByteArray &frame)
{
    if (!serialEnabled || frame.isEmpty())
        return;
    SendQueue::Item item;
    item.bytes = frame;
    item.content = Content::SplitterFrame;
    item.loneSelect = true;
    queue(std::move(item));
}

void Link::sendBatch(const FrameBatch &batch)
{
    if (!serialEnabled || batch.isEmpty())
        return;
    dropBackgroundWork();
    quint64 refresh = SendQueue::NoRefresh;
    if (batch.supersedes()) {
        dropUnsentRefreshes(batch.addresses());
        refresh = ++m_lastRefresh;
    }
    // Told as one run: its writes are made in the same few microseconds.
    m_tap.runBegins();
    for (const FrameBatch::Frame &frame : batch.frames()) {
        if (frame.size == 0)
            continue;
        if (goesStraightThrough()) {
            // As queue() hands a write on such a line, without making an item.
            LineWrite write{++m_lastId, batch.bytesOf(frame).toByteArray(), Content::SplitterFrame,
                            0, 0};
            if (m_tap.isWatched()) {
                write.port = m_life.openPort();
                write.baud = m_life.baud();
                m_tap.queuedAndSent(write);
            }
            writeToPort(write.bytes, Content::SplitterFrame);
            continue;
        }
        SendQueue::Item item;
        item.bytes = batch.bytesOf(frame).toByteArray();
        item.refresh = refresh;
        item.address = refresh != SendQueue::NoRefresh ? frame.address : SendQueue::AllDevices;
        item.content = Content::SplitterFrame;
        queue(std::move(item));
    }
    m_tap.runEnds();
}

bool Link::goesStraightThrough() const
{
    // A line that takes everything at once, with nothing waiting: without
    // the queue's bookkeeping.
    return !m_backend.isPaced() && m_backend.isOpen() && m_queue.isEmpty() && !m_sending;
}

std::pair<int, qint32> Link::portAhead() const
{
    if (const SendQueue::Item *reopening = m_queue.lastReopening())
        return {reopening->port, reopening->baud};
    if (m_backend.isOpen())
        return {m_life.openPort(), m_life.baud()};
    return {0, 0};
}

void Link::queue(SendQueue::Item item)
{
    dropBackgroundWork();
    const bool write = item.kind == SendQueue::Item::Kind::Write;
    // described once, for its queueing and, when it goes at once, its sending.
    LineWrite told;
    if (write) {
        item.id = ++m_lastId;
        if (m_tap.isWatched()) {
            std::tie(item.port, item.baud) = portAhead();
            // The bytes lent to the description, not shared: a frame is
            // described by the thousand.
            told = LineWrite{item.id, std::move(item.bytes), item.content, item.port, item.baud};
            m_tap.queued(told);
            item.bytes = std::move(told.bytes);
        }
    }
    // Only a reopening waiting ahead gives writes made now a port to go to.
    const bool aPortWillTakeIt = m_backend.isOpen() || m_queue.reopenings() > 0 || m_sending;
    if (write && !aPortWillTakeIt) {
        m_unsent += item.bytes.size();
        if (m_tap.isWatched())
            m_tap.dropped(LineTap::described(item, 0, 0), Drop::NoPort);
        return;
    }
    // Nothing waits, so it goes out at the port it was queued for.
    if (write && goesStraightThrough()) {
        if (m_tap.isWatched()) {
            told.bytes = std::move(item.bytes);
            m_tap.sent(told);
            item.bytes = std::move(told.bytes);
        }
        writeToPort(item.bytes, item.content);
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

void Link::sendDue()
{
    // A box raised by a reopening runs the event loop; the loop below goes
    // on when it returns.
    if (m_sending)
        return;
    m_sending = true;
    m_lineFull = false;
    m_tap.runBegins();
    while (!m_queue.isEmpty()) {
        // The backend closed itself and tells of it in a moment: the loss
        // decides what becomes of the queue. A reopening made now would
        // fail with a box and leave the loss no port to try again.
        if (!m_backend.isOpen() && m_life.openPort() != 0)
            break;
        if (m_queue.front().kind == SendQueue::Item::Kind::Reopen) {
            const qint64 left = m_pacer.outstandingNs();
            if (left > 0) {
                m_lineFull = true;
                m_pacer.wakeIn(left);
                break;
            }
            const SendQueue::Item item = m_queue.takeFront();
            --(item.use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings);
            m_tap.outsideRun([&] { openNow(item.baud, item.port, item.use); });
            continue;
        }
        if (!m_backend.isOpen()) {
            // Its port is gone; nothing of it goes to another one.
            const SendQueue::Item item = m_queue.takeFront();
            m_unsent += item.bytes.size();
            if (m_tap.isWatched())
                m_tap.dropped(LineTap::described(item, item.port, item.baud), Drop::NoPort);
            continue;
        }
        // A network line that connects wakes the link when it takes writes.
        if (!m_backend.takesWrites() || !m_pacer.mayHand()) {
            m_lineFull = m_backend.takesWrites();
            break;
        }
        const SendQueue::Item item = m_queue.takeFront();
        m_pacer.handed(item.bytes.size());
        hand(item);
    }
    // The background's turn, one write at a time, only behind everything else.
    while (m_queue.isEmpty() && !m_lineFull && !m_background.empty() && m_backend.takesWrites()) {
        if (!m_pacer.mayHand()) {
            m_lineFull = true;
            break;
        }
        SendQueue::Item item = std::move(m_background.front());
        m_background.pop_front();
        m_backgroundBytes -= item.bytes.size();
        m_pacer.handed(item.bytes.size());
        hand(item);
    }
    m_tap.runEnds();
    m_sending = false;
    checkIdle();
}

void Link::checkIdle()
{
    if (!m_queue.isEmpty() || !m_background.empty())
        return;
    const qint64 left = m_pacer.outstandingNs();
    if (left > 0) {
        m_pacer.wakeIn(left);
        return;
    }
    if (m_busy) {
        m_busy = false;
        emit backlogChanged();
        emit drained();
    }
}

qint64 Link::close()
{
    dropBackgroundWork(Drop::Closed);
    m_life.endWait();
    m_pacer.stop();
    m_lineFull = false;
    qint64 dropped = 0;
    if (m_tap.isWatched()) {
        std::vector<SendQueue::Item> items;
        dropped = m_queue.clear(&items);
        tellDropped(items, Drop::Closed);
    } else {
        dropped = m_queue.clear();
    }
    m_cubeReopenings = m_splitterReopenings = 0;
    m_away = false;
    dropped += m_life.close();
    forgetSplitters();
    m_unsent += dropped;
    if (m_busy) {
        m_busy = false;
        emit backlogChanged();
    }
    return dropped;
}

void Link::keepTrying(int n, qint32 baud, Use use)
{
    if (!m_life.keepTrying(n, baud, use))
        return;
    emit portLost(n);
    emit backlogChanged();
}

Link::State Link::state() const
{
    switch (m_life.state()) {
    case PortLife::State::Offline:
        return State::Offline;
    case PortLife::State::Open:
        return m_backend.isAway() ? State::Offline : State::Open;
    case PortLife::State::Closed:
        break;
    }
    return State::Closed;
}

bool Link::isOpen() const
{
    return m_backend.isOpen();
}

bool Link::isReopening(Use use) const
{
    return m_life.isOpening(use)
           || (use == Use::Cubes ? m_cubeReopenings : m_splitterReopenings) > 0;
}

qint64 Link::backlogBytes() const
{
    const qint64 perByte = m_pacer.byteNs();
    return m_queue.bytes() + (perByte > 0 ? m_pacer.outstandingNs() / perByte : 0);
}

qint64 Link::backlogNs() const
{
    return m_queue.bytes() * m_pacer.byteNs() + m_pacer.outstandingNs();
}

bool Link::isIdle() const
{
    return m_queue.isEmpty() && m_background.empty() && m_pacer.outstandingNs() == 0;
}

void Link::sendInBackground(const FrameBatch &batch)
{
    if (!serialEnabled || batch.isEmpty() || !m_backend.isOpen() || m_away)
        return;
    dropBackgroundWork();
    m_tap.runBegins();
    for (const FrameBatch::Frame &frame : batch.frames()) {
        SendQueue::Item item;
        item.bytes = batch.bytesOf(frame).toByteArray();
        item.content = Content::SplitterFrame;
        item.background = true;
        item.id = ++m_lastId;
        if (m_tap.isWatched()) {
            item.port = m_life.openPort();
            item.baud = m_life.baud();
            m_tap.queued(LineTap::described(item, item.port, item.baud));
        }
        m_backgroundBytes += item.bytes.size();
        m_background.push_back(std::move(item));
    }
    m_tap.runEnds();
    if (!m_busy) {
        m_busy = true;
        emit backlogChanged();
    }
    if (!m_lineFull)
        sendDue();
}

qint64 Link::backgroundBytes() const
{
    return m_backgroundBytes;
}

void Link::dropBackgroundWork(Drop why)
{
    if (m_background.empty())
        return;
    if (m_tap.isWatched()) {
        for (const SendQueue::Item &item : m_background)
            m_tap.dropped(LineTap::described(item, item.port, item.baud), why);
    }
    m_background.clear();
    m_backgroundBytes = 0;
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

void Link::hand(const SendQueue::Item &item)
{
    // Told first: a log written from it holds every write that went out,
    // whatever happens while the backend has it.
    if (m_tap.isWatched())
        m_tap.sent(LineTap::described(item, m_life.openPort(), m_life.baud()));
    writeToPort(item.bytes, item.content);
}

void Link::writeToPort(const QByteArray &bytes, Content content)
{
    if (m_keepsModel && content == Content::SplitterFrame)
        m_wire.take(bytes);
    m_backend.write(bytes);
}

void Link::forgetSplitters()
{
    m_wire.forgetAll();
}

void Link::setKeepsSplitterModel(bool keep)
{
    m_keepsModel = keep;
    forgetSplitters();
}

SplitterModel Link::splittersAfterTheQueue() const
{
    SplitterModel after = m_wire;
    if (!m_keepsModel)
        return after;
    for (const SendQueue::Item &item : m_queue.items()) {
        if (item.kind == SendQueue::Item::Kind::Reopen)
            after.forgetAll();
        else if (item.content == Content::SplitterFrame)
            after.take(item.bytes);
    }
    return after;
}

void Link::tellDropped(const std::vector<SendQueue::Item> &items, Drop why)
{
    for (const SendQueue::Item &item : items)
        m_tap.dropped(LineTap::described(item, item.port, item.baud), why);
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
    if (IsWriteSignal(signal))
        m_tap.addSignals(&m_signals);
}

int Link::offlinePort() const
{
    return m_away ? m_life.openPort() : m_life.offlinePort();
}

QString Link::offlineReason() const
{
    return m_away ? m_backend.connectionText() : m_life.offlineReason();
}

QString Link::connectionText() const
{
    return m_backend.isOpen() ? m_backend.connectionText() : QString();
}

bool Link::takesWrites() const
{
    return m_backend.takesWrites();
}
