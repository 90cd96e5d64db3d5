#pragma once

#include <QObject>

class MessageBoxes;
class PortBackend;

// The one serial line of the program: which COM port is open, the
// "Enable Serial Port" gate for splitter frames, and the raw writers.
class Link : public QObject
{
    Q_OBJECT
public:
    Link(PortBackend &backend, MessageBoxes &boxes, QObject *parent = nullptr);

    // The last port opened successfully (1..9 for COM1..COM9), 0 for none.
    quint8 CurrentPort = 0;
    // Mutes splitter frames only; cube text and keypad codes still go out.
    bool SerialEnabled = true;

    // (Re)opens COMn for the splitters at 9600 baud, 8-N-1. n = 0 closes.
    void OpenSplitterPort(int n);
    // The same at a rate given as text: "1200", "2400", "4800", "9600", "19200".
    void OpenPortAtBaud(const QString &rate, int n);
    // Raw bytes in one write, not gated by SerialEnabled.
    void SendText(const QByteArray &text);
    // One splitter frame in one write; dropped while SerialEnabled is false.
    void SendFrame(const QByteArray &frame);
    // Closes the open port, at exit.
    void Close();

    bool isOpen() const;
    // The rate the open port runs at, 0 when none is open.
    qint32 baud() const { return isOpen() ? m_baud : 0; }

    static QString deviceName(int n);

signals:
    void portOpened(int n);
    void portLost(int n);

private:
    void open(qint32 baud, int n);

    PortBackend &m_backend;
    MessageBoxes &m_boxes;
    qint32 m_baud = 0;
    int m_openPort = 0;
};
