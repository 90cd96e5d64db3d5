/*
 * Runs a sequence or an effect by its bare file name through the command service and answers with
 * an empty text on success, or with the reason it did not run. Both run methods take the same
 * path: fileIn turns the name into a path inside the configured directory, the command runs while
 * two guards are alive, and the boxes kept meanwhile supply the reason for a failure.
 */
#include "core/schedule/commandscheduletarget.h"

#include "core/commands/wallcommands.h"
#include "core/common/divertibleboxes.h"
#include "core/files/nativenames.h"
#include "core/schedule/schedulegrammar.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/preferences.h"
#include "core/settings/remotesettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The first box kept, or `otherwise`.
QString Reason(const QList<DivertibleBoxes::Kept> &kept, const QString &otherwise)
{
    // Only the first box is reported, with its detail after a space when it has one; later boxes
    // are ignored.
    if (kept.isEmpty())
        return otherwise;
    const DivertibleBoxes::Kept &box = kept.first();
    return box.detail.isEmpty() ? box.text : box.text + QLatin1Char(' ') + box.detail;
}

} // namespace

CommandScheduleTarget::CommandScheduleTarget(WallCommands &commands, SequenceRunner &runner,
                                             DivertibleBoxes &boxes, Preferences &preferences,
                                             RemoteSettings &settings)
    : m_commands(commands), m_runner(runner), m_boxes(boxes), m_preferences(preferences),
      m_settings(settings)
{}

QString CommandScheduleTarget::effectsDirectory() const
{
    // The directory from the remote settings wins; the default one from the preferences is used
    // only while that is empty.
    const QString set = m_settings.effectsDirectory();
    return set.isEmpty() ? m_preferences.defaultDirectory() : set;
}

QString CommandScheduleTarget::sequencesDirectory() const
{
    const QString set = m_settings.sequencesDirectory();
    return set.isEmpty() ? m_preferences.defaultDirectory() : set;
}

QString CommandScheduleTarget::fileIn(const QString &directory, const QString &name,
                                      const QString &extension, QString *why)
{
    // Callers take an empty path as failure and return `why` unchanged, so a failure that left it
    // empty would read as success.
    if (!ScheduleGrammar::IsBareName(name, why))
        return {};
    QString path = JoinPath(directory, name);
    // The name as given comes first. With ".seq", "show" is tried as "show" and then as
    // "show.seq", while "show.v2" already has a suffix and is not extended.
    if (!QFileInfo(path).isFile() && QFileInfo(name).suffix().isEmpty())
        path += extension;
    const QFileInfo file(path);
    if (!file.exists()) {
        *why = QStringLiteral("there is no \"%1\" in %2").arg(name, ShownName(directory));
        return {};
    }
    // A link may name a file elsewhere: only what lies in the directory.
    const QString inside = QFileInfo(file.canonicalFilePath()).absolutePath();
    // Both sides are canonical, so a directory that is itself reached through a link still
    // matches. The file's own parent must equal it: a target in a subdirectory is turned down too,
    // and so is a name that is a directory.
    if (inside != QFileInfo(directory).canonicalFilePath() || !file.isFile()) {
        *why = QStringLiteral("\"%1\" leads out of %2").arg(name, ShownName(directory));
        return {};
    }
    return path;
}

QString CommandScheduleTarget::runSequence(const QString &name)
{
    QString why;
    const QString path = fileIn(sequencesDirectory(), name, QStringLiteral(".seq"), &why);
    if (path.isEmpty())
        return why;
    // Declared outside the block because it is read after the guards have ended, when the reason
    // is put together.
    QList<DivertibleBoxes::Kept> kept;
    WallCommands::SequenceStart started;
    {
        const DivertibleBoxes::Diversion diversion(m_boxes, kept);
        const WallCommands::Unattended unattended(m_commands);
        // "Stop", "Load", then "Run", as the operator does it.
        started = m_commands.runSequence(path);
    }
    switch (started) {
    case WallCommands::SequenceStart::Running:
        return {};
    case WallCommands::SequenceStart::NotLoaded:
        return Reason(kept, QStringLiteral("the sequence \"%1\" could not be loaded").arg(name));
    case WallCommands::SequenceStart::Empty:
        return QStringLiteral("the sequence \"%1\" has no item to run").arg(name);
    }
    return {};
}

QString CommandScheduleTarget::runEffect(const QString &name)
{
    QString why;
    // The name is resolved before anything is stopped, so a wrong name leaves a running sequence
    // alone.
    const QString path = fileIn(effectsDirectory(), name, QStringLiteral(".mur"), &why);
    if (path.isEmpty())
        return why;
    QList<DivertibleBoxes::Kept> kept;
    bool sent = false;
    {
        const DivertibleBoxes::Diversion diversion(m_boxes, kept);
        const WallCommands::Unattended unattended(m_commands);
        // A running sequence would overwrite the effect at its next item.
        if (m_runner.running())
            m_commands.stopSequence();
        // The Effects page's "Run".
        sent = m_commands.runEffect(path);
    }
    if (!sent)
        return Reason(kept, QStringLiteral("the effect \"%1\" could not be loaded").arg(name));
    return {};
}

void CommandScheduleTarget::stopSequence()
{
    const WallCommands::Unattended unattended(m_commands);
    // With nothing running, no stop command is given.
    if (m_runner.running())
        m_commands.stopSequence();
}
