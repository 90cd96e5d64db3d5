#pragma once

#include "core/schedule/schedulegrammar.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The schedule's rules as read from their file. A file with errors is
// shown with its bad lines, and the rules in force stay the last good
// ones, so that a slip while editing changes no show. A change of the
// file on disk is read again a quarter of a second after the last write.
class ScheduleFile : public QObject
{
    Q_OBJECT
public:
    // Larger is no schedule; it is not read.
    static constexpr qint64 MaxBytes = 1 << 20;

    explicit ScheduleFile(QObject *parent = nullptr);

    // Reads `path` now, and from now on whenever it changes.
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // Reads the file again.
    void reload();

    // The rules in force: those of the last reading without an error.
    const QList<ScheduleRule> &rules() const { return m_rules; }
    // The file's lines as last read, for the window.
    const QStringList &lines() const { return m_lines; }
    // The bad lines of the last reading.
    const QList<ScheduleGrammar::LineError> &errors() const { return m_errors; }
    // Why the file could not be read at all; empty when it could.
    QString unreadable() const { return m_unreadable; }

signals:
    // Read again: the lines, the errors or the rules differ.
    void changed();
    // The rules in force changed.
    void rulesChanged(const QList<ScheduleRule> &rules);

private:
    void watch();

    QString m_path;
    QFileSystemWatcher m_watcher;
    // A change on disk is read once the writes have settled, so that a
    // file an editor writes in place is not taken half written.
    QTimer m_settle;
    QList<ScheduleRule> m_rules;
    QStringList m_lines;
    QList<ScheduleGrammar::LineError> m_errors;
    QString m_unreadable;
};
