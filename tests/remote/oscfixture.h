#pragma once

#include "app/application.h"
#include "app/oscservice.h"
#include "serial/qtserialbackend.h"
#include "server/oscmessages.h"
#include "server/oscserver.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The OSC server as linked into the test, in place of the program's module.
inline OscListenerMaker LinkedOscServer()
{
    return [](OscControl &control, OscSettings &settings, QString *) {
        return std::unique_ptr<OscListener>(std::make_unique<OscServer>(control, settings));
    };
}

// Runs one of the OSC library's tools to its end; its output.
inline QByteArray RunTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000))
        return "(did not end)";
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// A desk: its own datagram port, from which it sends and where the replies
// come back, made with the OSC library.
struct Desk
{
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    lo_address target = nullptr;
    QList<Osc::Message> received;

    explicit Desk(quint16 port, const char *host = "127.0.0.1")
        : target(lo_address_new(host, QByteArray::number(port).constData()))
    {
        lo_server_add_method(server, nullptr, nullptr, &Desk::collect, this);
    }
    ~Desk()
    {
        lo_address_free(target);
        lo_server_free(server);
    }
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    quint16 port() const { return quint16(lo_server_get_port(server)); }
    void send(const Osc::Message &message) const
    {
        lo_message m = Osc::ToLibrary(message);
        lo_send_message_from(target, server, message.path.constData(), m);
        lo_message_free(m);
    }
    // Forgets every reply, read or waiting in the socket.
    void drain()
    {
        while (lo_server_recv_noblock(server, 0) > 0) {
        }
        received.clear();
    }
    // Reads replies until there are `count`, or `ms` have passed.
    bool waitFor(qsizetype count, int ms = 30000)
    {
        return WaitFor(
            [&] {
                while (lo_server_recv_noblock(server, 0) > 0) {
                }
                return received.size() >= count;
            },
            ms);
    }
    static int collect(const char *path, const char *types, lo_arg **argv, int argc, lo_message,
                       void *self)
    {
        static_cast<Desk *>(self)->received.append(Osc::FromLibrary(path, types, argv, argc));
        return 0;
    }
};

// The whole program in process, COM1 a pseudo-terminal read at the pace of
// 9600 baud, and OSC on a free loopback port. `ini` is written to
// panomura.ini before it starts ("Osc/allow", "remote/effectsDirectory" ...).
struct OscProgram
{
    Pty pty;
    QtSerialBackend backend;
    std::unique_ptr<ProgramFixture> program;
    std::unique_ptr<PacedReader> reader;
    qsizetype mark = 0;

    explicit OscProgram(const QVariantMap &ini = {},
                        const QString &listen = QStringLiteral("127.0.0.1:0"))
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        {
            QSettings file(RemoteSettings::defaultIniFile(), QSettings::IniFormat);
            file.remove(QStringLiteral("remote"));
            file.remove(QStringLiteral("Osc"));
            for (auto it = ini.begin(); it != ini.end(); ++it)
                file.setValue(it.key(), it.value());
        }
        program = std::make_unique<ProgramFixture>(backend);
        program->app.setOscListeners(LinkedOscServer());
        program->start();
        objects().link.openSplitterPort(1);
        WaitFor([this] { return objects().link.isOpen() && objects().link.isIdle(); }, 30000);
        reader = std::make_unique<PacedReader>(pty.masterFd(), 960);
        reader->waitQuiet(200, 3000);
        mark = reader->size();
        objects().oscSettings.setListen(listen);
    }
    ~OscProgram()
    {
        reader.reset();
        program.reset();
    }

    ProgramObjects &objects() const { return program->objects; }
    OscListener *listener() const { return program->app.osc()->listener(); }
    quint16 port() const { return listener() ? listener()->port() : 0; }
    QString portText() const { return QString::number(port()); }
    bool ready() const { return pty.ok() && objects().link.isOpen() && port() != 0; }

    // The bytes that reached the line since the last look: at least
    // `expected` of them, then whatever follows within a quiet spell.
    QByteArray sent(qsizetype expected = 0, int ms = 30000)
    {
        reader->waitFor(mark + expected, ms);
        reader->waitQuiet(150, ms);
        const QByteArray bytes = reader->bytes().mid(mark);
        mark += bytes.size();
        return bytes;
    }
    // `oscsend URL-or-host port ...`, and the event loop until the program
    // has taken the message in.
    QByteArray oscsend(const QStringList &arguments) const
    {
        return RunTool(QStringLiteral("oscsend"), arguments);
    }
};
