#pragma once

#include "app/application.h"
#include "core/effects/effectfile.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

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

// What the cube controller writes when it is created, the last window made
// at start-up: its commands follow whatever the start-up sent. Made by the
// program in process, with COM1 open and no default file.
inline QByteArray CubeStartBytes()
{
    const QByteArray saved = qgetenv("PANOMURA_SETUP_DIR");
    QTemporaryDir dir;
    qputenv("PANOMURA_SETUP_DIR", dir.path().toLocal8Bit());
    QFile f(dir.filePath(QStringLiteral("setup")));
    if (f.open(QIODevice::WriteOnly))
        f.write("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    f.close();
    RecordingBackend backend;
    ScriptedBoxes boxes;
    QByteArray bytes;
    {
        Application app(boxes, backend);
        app.createWindows();
        bytes = backend.all();
    }
    qputenv("PANOMURA_SETUP_DIR", saved);
    return bytes;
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
    link.OpenSplitterPort(1);
    for (int i = 0; i < devices; ++i)
        splitter.SendSelectDevice(qint16(i));
    splitter.FullRefresh(model.devices());
    return backend.all();
}
