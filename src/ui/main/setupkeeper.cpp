#include "ui/main/setupkeeper.h"

#include "core/common/messageboxes.h"
#include "core/effects/effectfiles.h"
#include "core/line/link.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/settings/setupfile.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/sequence/sequencepage.h"

#include <QFileInfo>
#include <QTabWidget>

#include <cstdio>

namespace {

// Boxes nobody answers: their text and detail go to stderr, and each is
// taken as its safe answer (the one Escape gives), as a box closed unread.
class StandardErrorBoxes : public MessageBoxes
{
public:
    Answer ask(Kind, const QString &text, Buttons buttons, const QString &detail) override
    {
        if (detail.isEmpty())
            std::fprintf(stderr, "panomura: %s\n", qPrintable(text));
        else
            std::fprintf(stderr, "panomura: %s: %s\n", qPrintable(text), qPrintable(detail));
        return safeAnswer(buttons);
    }
};

} // namespace

SetupKeeper::SetupKeeper(Preferences &preferences, MainWindow &window, Sequence &sequence,
                         SequenceRunner &runner, Link &link, MessageBoxes &boxes)
    : m_preferences(preferences), m_window(window), m_sequence(sequence), m_runner(runner),
      m_link(link), m_boxes(boxes)
{}

void SetupKeeper::readAtStart()
{
    // Each line acts as it is applied: restoring the port choice opens it.
    const QString path = SetupFile::PathToRead(QStringLiteral("setup"));
    switch (PreferencesFile::Read(m_preferences, m_boxes, path)) {
    case PreferencesFile::Reading::Missing:
        m_link.CurrentPort = 0;
        if (m_preferences.runPortWaiting())
            // The run's own port opens as its choice does.
            m_preferences.restoreSplitterPort(m_preferences.splitterPort());
        else if (m_preferences.splitterPort() != 0)
            m_link.OpenSplitterPort(m_preferences.splitterPort());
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

void SetupKeeper::showSetUpWithoutPort()
{
    // With no port open the operator starts on the page that opens one, not
    // on a page whose drags would send nothing. A port the settings name
    // that is still being tried (offline) is not open either: the SetUp
    // page shows its state.
    if (!m_link.isOpen())
        m_window.notebook()->setCurrentWidget(m_window.setUpPage());
}

void SetupKeeper::startDefault(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (extension == QLatin1String(".SEQ")) {
        if (m_sequence.load(path, Sequence::Messages::Silent) != Sequence::LoadOutcome::Loaded)
            return;
        m_window.notebook()->setCurrentWidget(m_window.sequencePage());
        m_runner.start();
    } else if (extension == QLatin1String(".MUR") && m_effects) {
        const QString existing = ExistingEffectName(path);
        if (!QFileInfo(existing).isFile())
            return;
        if (m_effects->load(existing))
            m_effects->sendWorkspace();
    }
}

bool SetupKeeper::writeAtClose(FailureReport report)
{
    SetupFile::MakeDirectory();
    if (report == FailureReport::OnStandardError) {
        StandardErrorBoxes toStderr;
        return PreferencesFile::Write(m_preferences, toStderr, SetupFile::Path());
    }
    return PreferencesFile::Write(m_preferences, m_boxes, SetupFile::Path());
}
