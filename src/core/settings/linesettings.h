#pragma once

#include <QObject>
#include <QString>

// How the line treats the splitters, kept per user in panomura.ini under
// [Line]: whether changes alone are sent (changesOnly, off unless set;
// "Send only changes" on the SetUp page, `--changes-only` for one run),
// and after how many idle seconds a wall sent changes alone is refreshed
// whole in the background (healAfterSeconds, 60; 0 never).
class LineSettings : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultHealAfterSeconds = 60;

    explicit LineSettings(QString iniFile, QObject *parent = nullptr);

    bool changesOnly() const { return m_changesOnly; }
    // Stored at once; announced when it changes.
    void setChangesOnly(bool on);
    // For this run only: on, whatever is stored, until the operator
    // changes it.
    void setRunChangesOnly();

    int healAfterSeconds() const;

signals:
    void changesOnlyChanged(bool on);

private:
    QString m_iniFile;
    bool m_changesOnly = false;
};
