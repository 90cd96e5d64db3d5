#pragma once

#include "core/line/networkaddress.h"
#include "core/line/portbackend.h"
#include "core/line/telnetsession.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;
struct NameLookup;

// A line whose serial port is behind a device server: COMn's name is
// "tcp://HOST:PORT" or "rfc2217://HOST:PORT". The system's sockets are used
// directly, so a run without a network line loads nothing for one.
//
// The line is open once its address is read; it connects by itself and,
// when the connection fails or breaks, tries again (every 2 s, longer for a
// host that does not answer or a name that is not known) and tells the link
// (Connection::Away, Ready). It takes writes only while connected. A write
// that may not be on the far wire whole when the connection breaks (not
// acknowledged, or acknowledged too lately for the far port to have sent
// it, as the device server's buffers die with it) is kept and goes again,
// whole, with everything after it, once connected.
//
// With RFC 2217 the far port is set to the rate of the open, 8-N-1, and a
// change of rate is made on the open connection. A raw TCP port runs at the
// rate set at the device server (9600, or the "?baud=N" of its name) and
// refuses any other.
class NetworkLine : public QObject, public PortBackend
{
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 5000;
    // For the server's answer to the COM-PORT-OPTION.
    static constexpr int NegotiationTimeoutMs = 3000;
    static constexpr int RetryMs = 2000;
    static constexpr int LongestRetryMs = 30000;
    // Before a new rate is set: the device server's own buffers may still
    // hold bytes of the old one when the link's count says they are out.
    static constexpr int RateSettleMs = 100;
    // Control bytes waiting for a server that does not read: past this the
    // connection is given up.
    static constexpr qsizetype MostControlBytes = 64 * 1024;

    explicit NetworkLine(QObject *parent = nullptr);
    ~NetworkLine() override;

    bool open(int comNumber, qint32 baud, QString *detail) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    void finishStartedWrite() override;
    qint64 bytesPending() const override;
    bool takesWrites() const override;
    RateChange changeRate(int comNumber, qint32 baud, QString *detail) override;
    QString connectionText() const override;
    bool isAway() const override;

    const NetworkAddress &address() const { return m_address; }
    // The rate the far port is set to (or taken to run at).
    qint32 farRate() const { return m_baud; }
    // Connections made since the start.
    quint64 connectionsMade() const { return m_connections; }
    // Data bytes the server sent, read and thrown away.
    qint64 bytesDiscarded() const { return m_discarded; }
    // Whether the connection works as raw TCP although RFC 2217 was asked:
    // the server refused the option or does not speak Telnet.
    bool fellBackToRaw() const { return m_rawFallback; }

    // For tests: how long a connect may take.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

private:
    enum class Stage { Closed, Resolving, Connecting, Negotiating, Ready, Settling, Waiting };
    enum class Failure { Refused, Silent, Unknown, Closed, Stopped, Endless, NoRate, System };
    struct Unsure
    {
        QByteArray bytes;
        // Where the write ends in the stream of bytes given to the socket.
        qint64 end;
        // When the far port will have sent it, by the clock.
        qint64 onTheWireNs;
    };

    void attempt();
    void lookedUp();
    void connectNext();
    void connectFinished();
    void connected();
    void negotiated();
    void ready();
    void failed(Failure why, int error = 0);
    void readServer();
    // One send of what waits for the socket; what it took leaves m_out.
    ssize_t sendSome();
    void sendOut();
    void queueControl(const QByteArray &bytes);
    void handOn(const QByteArray &bytes);
    // Forgets the writes that are surely out; the bytes of the rest that
    // the server has not acknowledged.
    qint64 settle() const;
    void closeSocket();
    bool speaksTelnet() const;
    QString failureText(Failure why, int error) const;

    NetworkAddress m_address;
    int m_comNumber = 0;
    qint32 m_baud = 0;
    Stage m_stage = Stage::Closed;
    bool m_away = false;
    bool m_rawFallback = false;
    QString m_failure;
    int m_retryMs = RetryMs;
    int m_connectTimeoutMs = ConnectTimeoutMs;
    quint64 m_connections = 0;
    qint64 m_discarded = 0;

    int m_fd = -1;
    QSocketNotifier *m_readable = nullptr;
    QSocketNotifier *m_writable = nullptr;
    std::shared_ptr<NameLookup> m_lookup;
    QSocketNotifier *m_lookupDone = nullptr;
    std::vector<QByteArray> m_candidates; // sockaddr bytes, tried in order
    QTimer m_connectTimer;
    QTimer m_negotiationTimer;
    QTimer m_retryTimer;
    QTimer m_settleTimer;
    TelnetSession m_telnet;

    // Writes not given to the socket yet, whole: taken while connecting,
    // and those that went again after a break.
    std::deque<QByteArray> m_waiting;
    qint64 m_waitingBytes = 0;
    // Bytes the socket has not taken yet, escaped, control bytes included.
    QByteArray m_out;
    // Writes given to the socket that may not be out whole yet, in order.
    mutable std::deque<Unsure> m_unsure;
    qint64 m_wireFreeNs = 0;
    // Bytes made for the socket, and taken by it, since the connection.
    qint64 m_made = 0;
    qint64 m_taken = 0;
};
