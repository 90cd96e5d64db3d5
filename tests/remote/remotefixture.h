#pragma once

#include "app/application.h"
#include "serial/qtserialbackend.h"
#include "server/remoteserver.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"

#include <QFile>
#include <QSettings>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// One HTTP exchange as the server answered it.
struct HttpReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    // The server closed the connection without an answer.
    bool closed = false;
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// The server as linked into the test, in place of the program's module.
inline RemoteListenerMaker LinkedRemoteServer()
{
    return [](RemoteControl &control, RemoteSettings &settings, QString *) {
        return std::unique_ptr<RemoteListener>(std::make_unique<RemoteServer>(control, settings));
    };
}

// Reads one response from `socket`, running the event loop meanwhile.
inline HttpReply ReadReply(QTcpSocket &socket, int ms = 5000)
{
    QByteArray got;
    HttpReply reply;
    WaitFor(
        [&] {
            got += socket.readAll();
            const qsizetype end = got.indexOf("\r\n\r\n");
            if (end < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            reply.head = got.left(end);
            const QByteArray length = reply.header("content-length");
            return got.size() >= end + 4 + length.toLongLong()
                   || socket.state() != QAbstractSocket::ConnectedState;
        },
        ms);
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0) {
        reply.closed = true;
        return reply;
    }
    reply.head = got.left(end);
    reply.body = got.mid(end + 4);
    const QList<QByteArray> words = reply.head.split(' ');
    reply.status = words.size() > 1 ? words[1].toInt() : 0;
    return reply;
}

// The whole program in process, COM1 a pseudo-terminal read at the pace of
// 9600 baud, and the remote control on a free loopback port. The settings
// of the remote that are read from the file (limits, token, directories)
// are written there before it starts.
struct RemoteProgram
{
    Pty pty;
    QtSerialBackend backend;
    std::unique_ptr<ProgramFixture> program;
    std::unique_ptr<PacedReader> reader;
    qsizetype mark = 0;

    // An operate-only run when `operateOnly`, as --operate-only makes it.
    explicit RemoteProgram(const QVariantMap &fileSettings = {}, bool operateOnly = false)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        {
            QSettings ini(RemoteSettings::defaultIniFile(), QSettings::IniFormat);
            ini.remove(QStringLiteral("remote"));
            for (auto it = fileSettings.begin(); it != fileSettings.end(); ++it)
                ini.setValue(QStringLiteral("remote/") + it.key(), it.value());
        }
        program = std::make_unique<ProgramFixture>(backend);
        program->app.setRemoteListeners(LinkedRemoteServer());
        if (operateOnly)
            program->objects.operateOnly.lock();
        program->start();
        objects().link.openSplitterPort(1);
        WaitFor([this] { return objects().link.isOpen() && objects().link.isIdle(); }, 5000);
        reader = std::make_unique<PacedReader>(pty.masterFd(), 960);
        // Whatever start-up sent (the cubes' start commands) is not the test's.
        reader->waitQuiet(200, 3000);
        mark = reader->size();
        objects().remoteSettings.setListen(QStringLiteral("127.0.0.1:0"));
        objects().remoteSettings.setEnabled(true);
    }
    ~RemoteProgram()
    {
        reader.reset();
        program.reset();
    }

    Application &app() const { return program->app; }
    ProgramObjects &objects() const { return program->objects; }
    quint16 port() const { return app().remoteServer()->port(); }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port()); }
    bool ready() const { return pty.ok() && objects().link.isOpen() && port() != 0; }

    // The bytes that reached the line since the last look: at least
    // `expected` of them, then whatever follows within a quiet spell.
    QByteArray sent(qsizetype expected = 0, int ms = 5000)
    {
        reader->waitFor(mark + expected, ms);
        reader->waitQuiet(150, ms);
        const QByteArray bytes = reader->bytes().mid(mark);
        mark += bytes.size();
        return bytes;
    }

    // Sends `raw` on a new connection and reads the answer.
    HttpReply exchange(const QByteArray &raw) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port());
        if (!socket.waitForConnected(3000))
            return {};
        socket.write(raw);
        return ReadReply(socket);
    }

    // A request as a client on this computer makes it.
    HttpReply call(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                   const QByteArray &extraHeaders = {}) const
    {
        QByteArray raw = method + ' ' + path + " HTTP/1.1\r\nHost: " + host() + "\r\n";
        if (method == "POST")
            raw += "Content-Type: application/json\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\n";
        raw += extraHeaders + "\r\n" + body;
        return exchange(raw);
    }
    HttpReply post(const QByteArray &path, const QByteArray &body = "{}",
                   const QByteArray &extraHeaders = {}) const
    {
        return call("POST", path, body, extraHeaders);
    }
};
