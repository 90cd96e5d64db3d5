#pragma once

#include "core/schedule/scheduletarget.h"

class DivertibleBoxes;
class Preferences;
class RemoteSettings;
class SequenceRunner;
class WallCommands;

// The schedule's actions through the command service, by the entries the
// Sequence page's and the Effects page's "Run" call, so that a rule sends
// the bytes the button sends. Names are looked for where the remote
// control looks for them, and a box the command would show is kept and
// becomes the reason it did not run: nobody need be at the screen.
class CommandScheduleTarget : public ScheduleTarget
{
public:
    CommandScheduleTarget(WallCommands &commands, SequenceRunner &runner, DivertibleBoxes &boxes,
                          Preferences &preferences, RemoteSettings &settings);

    QString runSequence(const QString &name) override;
    QString runEffect(const QString &name) override;
    void stopSequence() override;

    QString effectsDirectory() const;
    QString sequencesDirectory() const;

private:
    // The file `name` in `directory`, the extension added when the name
    // has none and there is no such file; empty and why in `why`.
    static QString fileIn(const QString &directory, const QString &name, const QString &extension,
                          QString *why);

    WallCommands &m_commands;
    SequenceRunner &m_runner;
    DivertibleBoxes &m_boxes;
    Preferences &m_preferences;
    RemoteSettings &m_settings;
};
