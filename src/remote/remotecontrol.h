#pragma once

#include "remote/apirequest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>

class DivertibleBoxes;
class Document;
class EffectFiles;
class LineOwner;
class Link;
class Preferences;
class RemoteSettings;
class ScheduleFile;
class ScheduleRunner;
class Sequence;
class SequenceRunner;
class DisplayCommands;
class WallCommands;
class WallModel;
class WorkspaceHistory;

// The program's objects the remote calls act on: the same the windows'
// buttons act on. Every command for the splitters goes through `commands`,
// every cube command through `display`.
struct RemoteTargets
{
    WallModel &model;
    Link &link;
    LineOwner &lineOwner;
    WallCommands &commands;
    DisplayCommands &display;
    Document &document;
    WorkspaceHistory &history;
    EffectFiles &effects;
    Sequence &sequence;
    SequenceRunner &runner;
    Preferences &preferences;
    DivertibleBoxes &boxes;
    RemoteSettings &settings;
};

struct Reply
{
    int status = 200;
    QJsonObject body;
};

// What each call does: the operator's button's handler, with the same bytes
// on the line. A box the button would show is no box here: the call answers
// 422 with its text. The state the calls and the events show, and its
// changes, announced as they happen from the objects' own signals.
class RemoteControl : public QObject
{
    Q_OBJECT
public:
    explicit RemoteControl(RemoteTargets targets, QObject *parent = nullptr);
    // The state shows the schedule's as `schedule` once it is given.
    void setSchedule(const ScheduleRunner *runner, const ScheduleFile *file);

    Reply handle(const Remote::Route &route, const QJsonObject &body);

    QJsonObject state() const;
    QJsonArray effects() const;
    QJsonArray sequences() const;
    static QJsonArray presets();

    // Where the calls' names are looked for.
    QString effectsDirectory() const;
    QString sequencesDirectory() const;

signals:
    // The state differs from the one last announced; once for all the
    // changes of one step of the event loop.
    void stateChanged(const QJsonObject &state);

private:
    void noteChange();
    void announce();
    Reply act(const Remote::Route &route, const QJsonObject &body);
    Reply runEffect(const QJsonObject &body);
    Reply runSequence(const QJsonObject &body);
    Reply sendToCubes(const QJsonObject &body);
    // The file `name` in `directory`, or the refusal.
    std::optional<QString> fileIn(const QString &directory, const QJsonValue &name,
                                  const QString &extension, Reply *refusal) const;

    // The name a listing gives a file asks the settings file for the
    // folder and the file system for its real path, and the state is made
    // at every call and every change: kept for a second while the path
    // stays the same.
    class ListedNameKept
    {
    public:
        QJsonValue name(const QString &path, const std::function<QString()> &directory,
                        const QString &extension);

    private:
        QElapsedTimer m_clock;
        qint64 m_checkedAt = 0;
        QString m_path;
        QJsonValue m_name;
    };

    RemoteTargets m_t;
    mutable ListedNameKept m_listedEffect;
    mutable ListedNameKept m_listedSequence;
    const ScheduleRunner *m_scheduleRunner = nullptr;
    const ScheduleFile *m_scheduleFile = nullptr;
    QJsonObject m_announced;
    bool m_pending = false;
};
