#pragma once

#include "core/line/sendqueue.h"

#include <QString>
#include <QTimer>

#include <optional>

class MessageBoxes;
class PortBackend;

// The life of the one port: which COMn is open at which rate and for
// whom, the box when an open fails, and a port that failed or did not open
// tried again every second, without a box nobody may be there to answer,
// until it is back or another one is chosen.
class PortLife
{
public:
    using Use = SendQueue::Use;
    enum class State { Closed, Open, Offline };
    static constexpr int RetryMs = 1000;

    // What the owner is told, at the moment it happens.
    class Events
    {
    public:
        virtual void portOpenedNow(int n, qint32 baud) = 0;
        // Told before the box, which may stay up unanswered.
        virtual void portFailedToOpen(int n, Use use) = 0;
        // The open port failed; the retries have begun.
        virtual void portWentAway(int n) = 0;
        // A retry opened the lost port, at the rate it had.
        virtual void portCameBack(int n, qint32 baud) = 0;
        // Why the lost port does not open changed.
        virtual void offlineReasonChanged() = 0;

    protected:
        ~Events() = default;
    };

    PortLife(PortBackend &backend, MessageBoxes &boxes, Events &events);

    // Closes what is open and opens COMn at `baud`; n = 0 only closes.
    void open(qint32 baud, int n, Use use);
    // Ends the retries of a lost port; whether there were any.
    bool endWait();
    // COMn, which did not open, is tried again as a lost port; false when
    // there is nothing to try.
    bool keepTrying(int n, qint32 baud, Use use);
    // Closes the port now; returns the bytes the system still held.
    qint64 close();

    State state() const;
    bool isOpen() const;
    // The port open now, 0 for none.
    int openPort() const { return m_openPort; }
    // The rate last opened at, kept after a close.
    qint32 baud() const { return m_baud; }
    Use use() const { return m_use; }
    // An open for `use` is being made (a box about it may be up).
    bool isOpening(Use use) const { return m_opening && *m_opening == use; }
    int offlinePort() const { return m_offline ? m_offline->port : 0; }
    QString offlineReason() const { return m_offline ? m_offline->reason : QString(); }

    static QString deviceName(int n);

private:
    struct Offline
    {
        int port;
        qint32 baud;
        Use use;
        QString reason;
    };

    void failed(int n, Use use, const QString &detail);
    void lost(const QString &detail);
    void retry();

    PortBackend &m_backend;
    MessageBoxes &m_boxes;
    Events &m_events;
    QTimer m_retry;
    qint32 m_baud = 0;
    int m_openPort = 0;
    Use m_use = Use::Splitters;
    std::optional<Offline> m_offline;
    std::optional<Use> m_opening;
    QString m_lastOpenFailure;
};
