#include "core/startup/startup.h"

#include "core/effects/effectfiles.h"
#include "core/line/link.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/startup/portchoice.h"

#include <QFileInfo>

StartUp::StartUp(Preferences &preferences, Link &link, PortChoice &ports, Sequence &sequence,
                 SequenceRunner &runner, EffectFiles &effects, MessageBoxes &boxes)
    : m_preferences(preferences), m_link(link), m_ports(ports), m_sequence(sequence),
      m_runner(runner), m_effects(effects), m_boxes(boxes)
{}

StartUp::DefaultFile StartUp::kindOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (extension == QLatin1String(".SEQ"))
        return DefaultFile::Sequence;
    if (extension == QLatin1String(".MUR"))
        return DefaultFile::Effect;
    return DefaultFile::Nothing;
}

void StartUp::run(const QString &path)
{
    m_ports.beginReadingSettings();
    readSettings(path);
    m_ports.endReadingSettings();
    if (m_link.state() == Link::State::Offline)
        m_runner.hold();
}

void StartUp::readSettings(const QString &path)
{
    // Each line acts as it is applied: restoring the port choice opens it.
    switch (PreferencesFile::Read(m_preferences, m_boxes, path)) {
    case PreferencesFile::Reading::Missing:
        m_link.currentPort = 0;
        if (m_preferences.runPortWaiting())
            // The run's own port opens as its choice does.
            m_preferences.restoreSplitterPort(m_preferences.splitterPort());
        else if (m_preferences.splitterPort() != 0)
            m_link.openSplitterPort(m_preferences.splitterPort());
        showSetUpWithoutPort();
        return;
    case PreferencesFile::Reading::Stopped:
        // The window opens with the values read so far, and the run's own
        // port when the reading stopped before the stored one.
        if (m_preferences.runPortWaiting())
            m_preferences.restoreSplitterPort(m_preferences.splitterPort());
        showSetUpWithoutPort();
        return;
    case PreferencesFile::Reading::Complete:
        break;
    }
    showSetUpWithoutPort();
    startDefault(m_preferences.defaultFilePath());
}

void StartUp::showSetUpWithoutPort()
{
    // A port the settings name that is still being tried (offline) is not
    // open either: the SetUp page shows its state.
    if (!m_link.isOpen())
        emit setUpPageWanted();
}

void StartUp::startDefault(const QString &path)
{
    switch (kindOf(path)) {
    case DefaultFile::Sequence:
        if (m_sequence.load(path, Sequence::Messages::Silent) != Sequence::LoadOutcome::Loaded)
            return;
        emit sequencePageWanted();
        m_runner.start();
        return;
    case DefaultFile::Effect: {
        const QString existing = ExistingEffectName(path);
        if (!QFileInfo(existing).isFile())
            return;
        if (m_effects.load(existing))
            m_effects.sendWorkspace();
        return;
    }
    case DefaultFile::Nothing:
        return;
    }
}
