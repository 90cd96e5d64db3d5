/*
 * Reads the schedule file, keeps its lines, errors and last good rules, and reads it again when
 * the disk changes. setPath reads at once, while watcher notices go through the settle timer; both
 * end in reload, which renews the watches, reads, compares with what was held and then signals.
 */
#include "core/schedule/schedulefile.h"

#include "core/files/nativenames.h"

#include <QFile>
#include <QFileInfo>

ScheduleFile::ScheduleFile(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    // Each notice restarts the 250 ms, so a burst of writes leads to one reading after the last.
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, &ScheduleFile::reload);
    const auto settle = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, settle);
    // An editor that saves by renaming replaces the file the watch was on.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, settle);
}

void ScheduleFile::setPath(const QString &path)
{
    m_path = path;
    reload();
}

// Rebuilt on each reading, since the watcher drops a file that was removed or renamed. The
// directory is watched even without the file, so that its creation is noticed.
void ScheduleFile::watch()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    const QString directory = QFileInfo(m_path).absolutePath();
    if (QFileInfo(directory).isDir())
        m_watcher.addPath(directory);
    if (QFileInfo(m_path).isFile())
        m_watcher.addPath(m_path);
}

void ScheduleFile::reload()
{
    m_settle.stop();
    // Renewed before the file is read, so a write during the reading brings another one.
    watch();
    QStringList lines;
    QList<ScheduleGrammar::LineError> errors;
    QString unreadable;
    // Kept for comparison: m_rules is replaced only by a reading without errors, so a missing or
    // faulty file emits no rulesChanged.
    const QList<ScheduleRule> before = m_rules;
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile()) {
        unreadable = QStringLiteral("There is no schedule file %1.").arg(ShownName(m_path));
    } else if (file.size() > MaxBytes) {
        unreadable = QStringLiteral("%1 is over %2 bytes: no schedule.")
                         .arg(ShownName(m_path))
                         .arg(MaxBytes);
    } else if (!file.open(QIODevice::ReadOnly)) {
        unreadable
            = QStringLiteral("%1 cannot be read: %2.").arg(ShownName(m_path), file.errorString());
    } else {
        const QByteArray bytes = file.read(MaxBytes);
        const QString text = QString::fromUtf8(bytes);
        const ScheduleGrammar::Reading reading = ScheduleGrammar::Read(text);
        lines = text.split(QLatin1Char('\n'));
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        // A final newline leaves an empty last piece, which is no line: "a\n" counts as one.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        errors = reading.errors;
        if (errors.isEmpty())
            m_rules = reading.rules;
    }
    const bool differs
        = lines != m_lines || unreadable != m_unreadable || errors != m_errors || m_rules != before;
    // Stored before either signal, so a slot that asks this object sees the new reading.
    m_lines = lines;
    m_errors = errors;
    m_unreadable = unreadable;
    if (m_rules != before)
        emit rulesChanged(m_rules);
    if (differs)
        emit changed();
}
