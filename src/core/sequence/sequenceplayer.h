#pragma once

#include "core/sequence/sequencerunner.h"
#include "core/sequence/steadyclock.h"

#include <QObject>

class Document;
class EffectFiles;
class MessageBoxes;
class PresetRecaller;
class Sequence;

// What a running sequence does to the rest of the program: it recalls
// presets on every splitter, loads and sends effects, and shows its
// countdown as the window title. It plays the sequence whether or not the
// Sequence page has been shown, so that a default sequence starts with the
// program and a lost line holds it.
class SequencePlayer : public QObject, public SequenceHost
{
    Q_OBJECT
public:
    // Preset items go to `recalls`, the command service. Without a clock
    // the player keeps time with a steady timer.
    SequencePlayer(Sequence &sequence, PresetRecaller &recalls, Document &document,
                   MessageBoxes &boxes, SequenceClock *clock = nullptr);

    // Effects are loaded and sent through these; until they are set an
    // effect item does nothing.
    void setEffectFiles(EffectFiles *files) { m_effects = files; }

    SequenceRunner &runner() { return m_runner; }

    // SequenceHost
    void recallPreset(quint8 recall) override;
    void runEffect(const QString &path) override;
    void setTitle(const QString &title) override;
    QString titleFileName() const override;

signals:
    void titleRequested(const QString &title);

private:
    PresetRecaller &m_recalls;
    Document &m_document;
    EffectFiles *m_effects = nullptr;
    SteadyClock m_steady;
    SequenceRunner m_runner;
};
