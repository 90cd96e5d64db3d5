/*
 * Passes on what the runner asks of its host: presets to the recaller, effect paths to the effect
 * files, and titles as a signal for whoever shows them.
 */
#include "core/sequence/sequenceplayer.h"

#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/presets/presetrecaller.h"

// The runner keeps a reference to the clock, so m_steady must stay declared before m_runner: it is
// then built first and destroyed last.
SequencePlayer::SequencePlayer(Sequence &sequence, PresetRecaller &recalls, Document &document,
                               MessageBoxes &boxes, SequenceClock *clock)
    : m_recalls(recalls), m_document(document),
      m_runner(sequence, *this, clock ? *clock : static_cast<SequenceClock &>(m_steady), boxes)
{}

void SequencePlayer::recallPreset(quint8 recall)
{
    m_recalls.recallPreset(recall);
}

void SequencePlayer::runEffect(const QString &path)
{
    if (!m_effects)
        return;
    // A failed load left the workspace and the wall as they were.
    m_effects->run(path);
}

void SequencePlayer::setTitle(const QString &title)
{
    emit titleRequested(title);
}

QString SequencePlayer::titleFileName() const
{
    return m_document.shownName();
}
