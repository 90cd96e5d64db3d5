#include "core/line/finaldrain.h"

#include "core/line/link.h"

FinalDrain::FinalDrain(Link &link, QObject *parent) : QObject(parent), m_link(link)
{
    m_ticks.setInterval(250);
    connect(&m_ticks, &QTimer::timeout, this, &FinalDrain::check);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &FinalDrain::finish);
    connect(&m_link, &Link::drained, this, &FinalDrain::check);
    connect(&m_link, &Link::portLost, this, &FinalDrain::check);
}

void FinalDrain::start()
{
    // The healing refresh is no work the program owes the wall at its end.
    m_link.dropBackgroundWork();
    m_running = true;
    const qint64 ms = (m_link.backlogNs() + GraceNs) / 1'000'000;
    m_deadline.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    m_ticks.start();
    check();
}

void FinalDrain::stop()
{
    finish();
}

int FinalDrain::secondsLeft() const
{
    // 1 ns left gives 1, none gives 0.
    return int((m_link.backlogNs() + 999'999'999) / 1'000'000'000);
}

void FinalDrain::check()
{
    if (!m_running)
        return;
    // A network line that is away takes nothing until it is back.
    if (!m_link.isOpen() || m_link.isIdle() || m_link.state() == Link::State::Offline) {
        finish();
        return;
    }
    emit progressed();
}

void FinalDrain::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_ticks.stop();
    m_deadline.stop();
    emit finished();
}
