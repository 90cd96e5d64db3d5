#include "core/line/wallhealer.h"

#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"

WallHealer::WallHealer(Link &link, Splitter &splitter, const WallModel &model, QObject *parent)
    : QObject(parent), m_link(link), m_splitter(splitter), m_model(model)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &WallHealer::heal);
    connect(&m_link, &Link::backlogChanged, this, &WallHealer::lineChanged);
    connect(&m_link, &Link::drained, this, &WallHealer::lineChanged);
}

void WallHealer::setEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        m_link.dropBackgroundWork();
    lineChanged();
}

void WallHealer::setQuietMs(int ms)
{
    m_quietMs = std::max(0, ms);
    m_quiet.stop();
    lineChanged();
}

void WallHealer::lineChanged()
{
    if (!m_enabled || m_quietMs == 0 || !m_link.isIdle()) {
        m_quiet.stop();
        return;
    }
    if (!m_quiet.isActive()) {
        m_writesAtQuiet = m_link.writesMade();
        m_quiet.start(m_quietMs);
    }
}

void WallHealer::heal()
{
    if (!m_enabled || m_quietMs == 0)
        return;
    // A line that takes everything at once tells nothing of its writes:
    // they are counted instead.
    if (!m_link.isIdle() || m_link.writesMade() != m_writesAtQuiet) {
        lineChanged();
        return;
    }
    if (!m_link.isOpen() || m_link.use() != Link::Use::Splitters || !m_link.serialEnabled) {
        // Tried again after the next quiet spell.
        m_quiet.start(m_quietMs);
        m_writesAtQuiet = m_link.writesMade();
        return;
    }
    m_splitter.sendHealingRefresh(m_model.devices());
    // On a line that takes everything at once the refresh is gone already.
    lineChanged();
}
