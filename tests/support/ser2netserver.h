#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A serial device server in front of a pseudo-terminal: runs the system's
// ser2net in the foreground with its own configuration, listening on
// 127.0.0.1 and a free port, and passes what a client sends there to the
// slave given (the test reads the master). It never touches the system's
// configuration or service: no pid file outside its folder, no UUCP locks.
//
// What ser2net 4.3 was seen to do:
// - Raw: the client receives nothing on connect; every byte value
//   0x00..0xFF reaches the terminal unchanged.
// - Telnet with the com port option: on connect it sends
//   FF FB 03  FF FD 03  FF FB 01  FF FE 01  FF FD 00  FF FB 00  FF FD 2C
//   (WILL/DO SUPPRESS-GO-AHEAD, WILL ECHO, DONT ECHO, DO/WILL BINARY,
//   DO COM-PORT-OPTION). To WILL COM-PORT-OPTION (FF FB 2C) it answers
//   FF FA 2C 6B 00 FF F0 (its modem state); to SET-BAUDRATE 4800
//   (FF FA 2C 01 00 00 12 C0 FF F0) it answers FF FA 2C 65 00 00 12 C0 FF F0
//   and the slave's termios speed becomes B4800. With 0xFF doubled by the
//   client every byte value reaches the terminal unchanged. The rate holds
//   for that connection only: each new connection opens the terminal at
//   9600 again (on the last close it puts back the settings it found).
// - One client at a time; with kickolduser (set here) a new connection
//   closes the old one, so a program whose connection died unnoticed gets
//   back in. Without it the newcomer gets "Port already in use\r\n" and is
//   closed. A client that closes or resets is noticed at once; the next
//   connection is served right away.
// - When nobody reads the master it stops reading the socket: what the
//   client sends then waits in the client's socket queue (SIOCOUTQ grows,
//   to some megabytes on loopback) and drains when the master is read.
// - A port already taken is not an error to it: it keeps running without
//   listening, and then ignores SIGTERM; start() sees this and moves on.
class Ser2netServer
{
public:
    enum class Kind { Raw, Rfc2217 };

    Ser2netServer(const QString &slavePath, Kind kind);
    ~Ser2netServer();
    Ser2netServer(const Ser2netServer &) = delete;
    Ser2netServer &operator=(const Ser2netServer &) = delete;

    // Starts it on a free port and returns once it listens there; false
    // with why() when it cannot.
    bool start();
    // SIGTERM, then SIGKILL when it does not end in time.
    void stop();
    // Stops it and starts it again on the same port.
    bool restart();

    bool running() const;
    quint16 port() const { return m_port; }
    // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT", as COMn names it.
    QString url() const;
    QString why() const { return m_why; }
    // What it wrote to stdout and stderr so far, for failure messages.
    QByteArray output();

    static QString executable();

private:
    bool launch();
    bool waitListening();
    bool writeConfig();

    QString m_slavePath;
    Kind m_kind;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    quint16 m_port = 0;
    bool m_portTaken = false;
    QString m_why;
};
