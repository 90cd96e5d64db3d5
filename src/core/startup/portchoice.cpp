/*
 * Turns a change of the preferred port into an open, then matches the link's later answer to it by
 * port number through m_choosing. An answer about another port changes nothing here.
 */
#include "core/startup/portchoice.h"

#include "core/line/link.h"
#include "core/settings/preferences.h"

PortChoice::PortChoice(Preferences &preferences, Link &link)
    : m_preferences(preferences), m_link(link)
{
    connect(&m_preferences, &Preferences::splitterPortChanged, this, &PortChoice::openChosen);
    // The open may wait behind what is queued: its outcome comes later.
    connect(&m_link, &Link::openFailed, this, [this](int n, Link::Use use) {
        if (use == Link::Use::Splitters && n == m_choosing)
            openFailed(n);
    });
    connect(&m_link, &Link::portOpened, this, [this](int n) {
        if (n == m_choosing)
            m_choosing = 0;
    });
}

void PortChoice::openChosen()
{
    m_choosing = m_preferences.splitterPort();
    m_link.openSplitterPort(m_choosing);
}

void PortChoice::openFailed(int n)
{
    // Cleared before the preference is set back: if that set signals a change, openChosen() runs
    // inside it and stores the fallback port here, which a later clearing would wipe out.
    m_choosing = 0;
    if (m_readingSettings) {
        m_link.keepTrying(n);
        return;
    }
    m_preferences.setSplitterPort(m_link.currentPort);
}
