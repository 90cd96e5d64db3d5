#include "core/line/lineowner.h"

#include "core/line/link.h"

LineOwner::LineOwner(Link &link, QObject *parent)
    : QObject(parent), m_link(link), m_rate(link.baud())
{
    connect(&m_link, &Link::portOpened, this, &LineOwner::opened);
}

void LineOwner::opened()
{
    // Only the cubes open at a rate of their own; every other open is the
    // splitters'.
    const Holder holder = m_link.use() == Link::Use::Cubes ? Holder::Cubes : Holder::Splitters;
    const qint32 rate = m_link.baud();
    if (holder != m_holder) {
        m_holder = holder;
        emit holderChanged(holder);
    }
    if (rate != m_rate) {
        m_rate = rate;
        emit rateChanged(rate);
    }
}

void LineOwner::cubeWindowShown()
{
    m_newShowing = true;
    m_cubeRate = CubeStartRate;
}

bool LineOwner::cubeWindowActivated()
{
    // Later activations of the same showing come back from another program
    // or from the box of our own open: taking the line again would undo the
    // operator's rate, or raise the same box for ever.
    if (!m_newShowing)
        return false;
    m_newShowing = false;
    takeForCubes(m_link.currentPort, m_cubeRate);
    return true;
}

void LineOwner::takeForCubes(int port, qint32 rate)
{
    m_cubeRate = rate;
    m_link.openPortAtBaud(QString::number(rate), port, Link::Use::Cubes);
}

void LineOwner::lendLine()
{
    m_lentPort = m_link.currentPort;
}

void LineOwner::giveBackToSplitters()
{
    const int port = m_lentPort.value_or(m_link.currentPort);
    m_lentPort.reset();
    m_link.openSplitterPort(port);
}

bool LineOwner::takingForCubes() const
{
    return m_link.isReopening(Link::Use::Cubes);
}

void LineOwner::sendToCubes(const QByteArrayList &commands)
{
    // Taken for the cubes and not about to be given back: as they are.
    const bool cubesHold = m_link.isOpen() && m_link.use() == Link::Use::Cubes;
    const bool cubesGetIt = cubesHold || m_link.isReopening(Link::Use::Cubes);
    if (m_link.currentPort == 0 || (cubesGetIt && !m_link.isReopening(Link::Use::Splitters))) {
        for (const QByteArray &command : commands)
            m_link.sendText(command);
        return;
    }
    lendLine();
    m_link.openPortAtBaud(QString::number(CubeStartRate), m_link.currentPort, Link::Use::Cubes);
    for (const QByteArray &command : commands)
        m_link.sendText(command);
    giveBackToSplitters();
}
