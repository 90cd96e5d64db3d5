#pragma once

#include <QObject>
#include <QString>

// The schedule's settings, kept per user in panomura.ini under
// [Schedule]: whether it runs (enabled, off unless switched on) and its
// rules' file (file, "schedule.txt" beside panomura.ini unless set).
class ScheduleSettings : public QObject
{
    Q_OBJECT
public:
    explicit ScheduleSettings(QString iniFile, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    // Stored at once; announced when it changes.
    void setEnabled(bool on);
    // The rules' file, read from the settings each time it is asked for.
    QString file() const;

signals:
    void enabledChanged(bool on);

private:
    QString m_iniFile;
    bool m_enabled = false;
};
