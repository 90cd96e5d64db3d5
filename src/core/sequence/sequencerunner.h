#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class MessageBoxes;
class Sequence;
class SequenceClock;

// What carrying out an item and showing the countdown need of the rest of
// the program; the items themselves come from the Sequence.
class SequenceHost
{
public:
    virtual ~SequenceHost() = default;
    // Every splitter recalls a preset or memory bank.
    virtual void recallPreset(quint8 recall) = 0;
    // Loads the effect file and sends the whole workspace.
    virtual void runEffect(const QString &path) = 0;
    virtual void setTitle(const QString &title) = 0;
    // The current effect file as the title names it (without its folder),
    // for when a run stops.
    virtual QString titleFileName() const = 0;
};

// Plays a sequence in an endless loop. Each item is carried out, then its
// waiting time counts down once a second in the window title. Ticks are
// kept against a monotonic clock, tick k of an item falling due k seconds
// after the item was carried out, so that the show does not drift over
// days. The item being played is the sequence's selected one; while the
// run lasts the sequence is locked against edits. Every change of whether
// it runs or holds, and of the seconds left, is announced.
class SequenceRunner : public QObject
{
    Q_OBJECT
public:
    SequenceRunner(Sequence &sequence, SequenceHost &host, SequenceClock &clock,
                   MessageBoxes &boxes);

    // "Run": from the first item.
    void start();
    // "Go": from the selected item, or the first when none is; pressed
    // during a run, the selected item is carried out at once.
    void resume();
    // "Stop": the title names the current effect file again; the selection
    // stays, so that "Go" goes on from there.
    void stop();
    // One tick: count down, show the time, carry out the next item at 0.
    void tick();
    // The line to the wall is away: a run holds where it is and counts
    // nothing, since nothing it did would reach the wall.
    void hold();
    // The line is back: the held item is carried out again, and its time
    // counts from now.
    void release();
    bool held() const { return m_held; }

    bool running() const { return m_running; }
    // Ticks left before the next item is carried out.
    qint32 countdown() const { return m_countdown; }

signals:
    // Started, stopped, held, released, or a tick counted down.
    void changed();

private:
    // Carries out the selected item, skipping those without a waiting time;
    // false when no item has one.
    bool carryOutSelected();
    void setRunning(bool running);
    void wake();
    void schedule();

    Sequence &m_sequence;
    SequenceHost &m_host;
    SequenceClock &m_clock;
    MessageBoxes &m_boxes;
    bool m_running = false;
    bool m_busy = false; // an item is being carried out
    bool m_held = false;
    qint32 m_countdown = 0;
    qint64 m_nextDue = 0; // when the next tick falls due
    QSet<QString> m_reported;
};
