#pragma once

#include "core/effects/effectfile.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "support/programfixture.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The lines of the settings file in `dir`, or a marker when the file does
// not end with CR LF.
inline QStringList ReadSetupLines(const QString &dir)
{
    QFile f(dir + QStringLiteral("/setup"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("not ended by CR LF")};
    return QString::fromLocal8Bit(bytes.chopped(2)).split(QStringLiteral("\r\n"));
}

// A settings directory of the test's own: PANOMURA_SETUP_DIR names it for
// as long as it lives, and then what it named before. A program started
// meanwhile reads and writes its "setup" there.
struct SettingsDirectory
{
    QTemporaryDir dir;

    SettingsDirectory()
        : m_wasSet(qEnvironmentVariableIsSet("PANOMURA_SETUP_DIR")),
          m_saved(qgetenv("PANOMURA_SETUP_DIR"))
    {
        qputenv("PANOMURA_SETUP_DIR", dir.path().toLocal8Bit());
    }
    ~SettingsDirectory()
    {
        if (m_wasSet)
            qputenv("PANOMURA_SETUP_DIR", m_saved);
        else
            qunsetenv("PANOMURA_SETUP_DIR");
    }
    SettingsDirectory(const SettingsDirectory &) = delete;
    SettingsDirectory &operator=(const SettingsDirectory &) = delete;

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.fileName()));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    void writeSetup(const QByteArray &bytes) const { write(QStringLiteral("setup"), bytes); }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }

private:
    bool m_wasSet;
    QByteArray m_saved;
};

// What the cube controller writes when it is created, the last window made
// at start-up: its commands follow whatever the start-up sent. Made by the
// program in process, with COM1 open and no default file.
inline QByteArray CubeStartBytes()
{
    SettingsDirectory settings;
    settings.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    ProgramFixture program;
    program.start();
    return program.recording.all();
}

// Writes an effect file of `devices` fresh devices to `path`.
inline bool WriteFreshEffect(const QString &path, int devices)
{
    WallModel model;
    for (int i = 0; i < devices; ++i)
        model.createWall();
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && WriteEffect(f, model.devices());
}

// What loading such a file and sending it puts on the line: one select
// frame per device, then the full refresh.
inline QByteArray FreshEffectLoadBytes(int devices)
{
    WallModel model;
    for (int i = 0; i < devices; ++i)
        model.createWall();
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    Splitter splitter(link);
    link.openSplitterPort(1);
    for (int i = 0; i < devices; ++i)
        splitter.sendSelectDevice(qint16(i));
    splitter.fullRefresh(model.devices());
    return backend.all();
}
