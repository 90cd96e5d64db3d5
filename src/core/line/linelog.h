#pragma once

#include "core/line/link.h"

#include <QDateTime>
#include <QFile>
#include <QObject>

// The log of an unattended show: every write that goes to the line, one
// line each, in the order sent, appended to a file as it is handed to the
// port and flushed at once, so a crash loses nothing that went out. Each
// line is there whole or not at all: one the process's file-size limit
// would cut is not written, and the log stops there.
class LineLog : public QObject, private LineWatcher
{
    Q_OBJECT
public:
    explicit LineLog(Link &link, QObject *parent = nullptr);
    ~LineLog() override;

    // Opens `path` for appending; false with the system's words in *error.
    bool open(const QString &path, QString *error);
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }

    // time TAB port TAB rate TAB hex TAB meaning: "2026-12-23T20:40:01.250+01:00",
    // "COM1", "9600", "87 01 47", "select device 002".
    static QString lineText(const QDateTime &time, int port, qint32 baud, QByteArrayView bytes,
                            const QString &meaning);
    // ISO 8601 with milliseconds and the offset from UTC.
    static QString timeText(const QDateTime &time);

    // A line of what did not go to the line, with its reason (a remote
    // message refused), in the place of a write's meaning.
    void note(const QString &meaning);

signals:
    // A line did not reach the file; said once until one does again.
    void writeFailed(const QString &reason);
    // The next line would pass the size this process may write: the file
    // is closed, ending with the last whole line, and nothing more is
    // written to it.
    void sizeLimitReached();

private:
    void writeQueued(const LineWrite &) override {}
    void writeSent(const LineWrite &write) override;
    void writeDropped(const LineWrite &, LineWrite::Drop) override {}
    void writeLine(const QString &text);

    Link &m_link;
    QFile m_file;
    bool m_failing = false;
};
