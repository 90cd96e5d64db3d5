#pragma once

#include "core/line/portbackend.h"

#include <QObject>
#include <QTimer>

#include <functional>

// A serial line with nothing but the simulated wall at its far end. It
// opens at any rate and carries what is written at that rate, 10 bits a
// byte, as a real line does: the bytes leave in order, one byte time
// after another, and received() hands them on as they arrive. What has not
// left yet is bytesPending(), so the link paces it as it paces a real port.
class SimulatedLine : public QObject, public PortBackend
{
    Q_OBJECT
public:
    explicit SimulatedLine(QObject *parent = nullptr);

    bool open(int comNumber, qint32 baud, QString *detail) override;
    void close() override;
    bool isOpen() const override { return m_comNumber != 0; }
    void write(const QByteArray &bytes) override;
    bool isPaced() const override { return true; }
    qint64 bytesPending() const override { return m_pending.size(); }
    // So that no run on it is taken for the real wall: the corner beside
    // the tabs and the remote control's state say where the bytes go.
    QString connectionText() const override
    {
        return isOpen() ? QStringLiteral("Simulated wall") : QString();
    }

    int comNumber() const { return m_comNumber; }
    qint32 baud() const { return m_baud; }
    // Nanoseconds one byte takes at the open rate.
    qint64 byteNs() const;

    // Monotonic nanoseconds. A test gives a clock of its own and calls
    // deliverDue() after moving it; the timer then finds nothing due.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Hands on every byte whose last bit has left by now.
    void deliverDue();

signals:
    void opened(int comNumber, qint32 baud);
    // Bytes not on the line yet are lost, as at a real port's close.
    void closed(qint64 dropped);
    // Bytes that reached the far end, in the order written, at `baud`.
    void received(const QByteArray &bytes, qint32 baud);

private:
    QTimer m_timer;
    std::function<qint64()> m_clock;
    QByteArray m_pending;
    int m_comNumber = 0;
    qint32 m_baud = 0;
    // When the first pending byte will have left.
    qint64 m_nextDoneAt = 0;
};
