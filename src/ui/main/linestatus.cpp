/*
 * Turns the state of the serial or network line into one short text and shows, refreshes or hides
 * it. The link's signals trigger a refresh when something happens, and a 250 ms timer does so
 * while work is waiting or the port is offline. Each refresh asks describe() for the text, which
 * depends on the link alone.
 */
#include "ui/main/linestatus.h"

#include "core/line/link.h"

#include <QLocale>

LineStatus::LineStatus(Link &link, QWidget *parent)
    : StatusLabel(QStringLiteral("Line"), parent), m_link(link)
{
    setObjectName(QStringLiteral("LineStatus"));
    setContentsMargins(4, 0, 4, 0);
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &LineStatus::update);
    connect(&m_link, &Link::backlogChanged, this, &LineStatus::update);
    // A port opened on a quiet line changes what the corner names.
    connect(&m_link, &Link::portOpened, this, &LineStatus::update);
    connect(&m_link, &Link::openFailed, this, &LineStatus::update);
    update();
}

// The first matching case wins: offline, open but not yet taking writes, little waiting, then
// sending.
QString LineStatus::describe(const Link &link)
{
    const QString connection = link.connectionText();
    if (link.state() == Link::State::Offline) {
        // A network line says what became of its connection.
        if (!connection.isEmpty())
            return connection;
        return QStringLiteral("%1 offline, trying again every second")
            .arg(Link::deviceName(link.offlinePort()));
    }
    const QLocale english(QLocale::English);
    if (link.isOpen() && !link.takesWrites() && !connection.isEmpty()) {
        const qint64 waiting = link.backlogBytes();
        if (waiting == 0)
            return connection;
        return QStringLiteral("%1, %2 bytes waiting").arg(connection, english.toString(waiting));
    }
    const qint64 ns = link.backlogNs();
    const int reopening = link.reopeningPort();
    // A pending reopening is reported however short the wait; otherwise a backlog of, say, 300 ms
    // stays unmentioned.
    if (ns < ShownFromNs && reopening == 0) {
        if (link.hasBackgroundWork())
            return QStringLiteral("Healing the wall: a full refresh while the line is quiet,"
                                  " %1 bytes left")
                .arg(english.toString(link.backgroundBytes()));
        // A network line shows that it is connected.
        return connection;
    }
    // Seconds are rounded up: 500,000,000 ns gives 1 and 2,000,000,001 ns gives 3, so 0 appears
    // only when no line time is left.
    QString text = QStringLiteral("Sending %1 bytes, %2 s left")
                       .arg(QLocale(QLocale::English).toString(link.backlogBytes()))
                       .arg((ns + 999'999'999) / 1'000'000'000);
    if (reopening != 0) {
        text += QStringLiteral(", then %1 at %2 baud")
                    .arg(Link::deviceName(reopening))
                    .arg(link.reopeningBaud());
    }
    return text;
}

// Hides QWidget::update(), so an unqualified call in this class refreshes the text and does not
// request a repaint.
void LineStatus::update()
{
    const QString text = describe(m_link);
    setStatus(text);
    setToolTip(m_link.state() == Link::State::Offline ? m_link.offlineReason() : QString());
    setAccessibleDescription(toolTip());
    setVisible(!text.isEmpty());
    // Polled while anything waits or the port is away, for the seconds left.
    const bool watch = !m_link.isIdle() || m_link.state() == Link::State::Offline;
    // Starting a running QTimer begins its interval anew, so frequent backlog signals would keep
    // putting the next poll off.
    if (watch && !m_poll.isActive())
        m_poll.start();
    else if (!watch)
        m_poll.stop();
}
