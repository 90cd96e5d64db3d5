#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's ser2net in the foreground, as a device server in a rack: one
// port of it on 127.0.0.1 and a free TCP port, in front of a serial device
// (a pseudo-terminal's slave in the tests) at 9600 8-N-1. Raw TCP passes
// bytes as they are; RFC 2217 is Telnet with the COM-PORT-OPTION, whose
// SET-BAUDRATE the server applies to the device (a pseudo-terminal's
// termios shows it). A new client takes the port from an old one that
// died, as a program connecting again must.
class Ser2net
{
public:
    enum class Kind { Raw, Rfc2217 };

    Ser2net(Kind kind, const QString &device);
    ~Ser2net();
    Ser2net(const Ser2net &) = delete;
    Ser2net &operator=(const Ser2net &) = delete;

    // Starts it and waits until its port takes connections; on the same
    // port as before when it ran already. False with why() when it cannot.
    bool start();
    // SIGTERM, then SIGKILL if it does not end.
    void stop();
    bool restart();

    quint16 port() const { return m_port; }
    // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
    QString url() const;
    // Why it did not start, with what it said.
    QString why() const { return m_why; }

private:
    bool writeConfig();

    Kind m_kind;
    QString m_device;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_why;
};

// Whether a TCP connection to 127.0.0.1:`port` is taken now.
bool LoopbackAccepts(quint16 port);
// A loopback port nobody listens on now.
quint16 FreeLoopbackPort();
