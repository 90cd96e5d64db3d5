#pragma once

#include <QSet>
#include <QString>

class SequenceClock;

// What the runner needs of the Sequence page and the rest of the program.
class SequenceHost
{
public:
    virtual ~SequenceHost() = default;
    virtual int itemCount() const = 0;
    virtual QString item(int index) const = 0;      // a line of ListBox1
    virtual QString companion(int index) const = 0; // the same line of ListBox2
    virtual int selectedItem() const = 0;           // -1 for none
    // Selects the line in both lists; -1 clears the selection.
    virtual void selectItem(int index) = 0;
    // Every splitter recalls a preset or memory bank.
    virtual void recallPreset(quint8 recall) = 0;
    // Loads the effect file and sends the whole workspace.
    virtual void runEffect(const QString &path) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual QString currentFileName() const = 0;
    // An item with no waiting time: the operator is told, the run skips it.
    virtual void reportBadItem(const QString &item) = 0;
};

// Plays a sequence in an endless loop. Each item is carried out, then its
// waiting time counts down once a second in the window title. Ticks are
// kept against a monotonic clock, tick k of an item falling due k seconds
// after the item was carried out, so that the show does not drift over
// days.
class SequenceRunner
{
public:
    SequenceRunner(SequenceHost &host, SequenceClock &clock);

    void Button11Click(); // "Run": from the first item
    void Button10Click(); // "Go": from the selected item
    void Button12Click(); // "Stop"
    // One tick: count down, show the time, carry out the next item at 0.
    void Timer1Timer();

    // Timer1 is enabled: the page's editing commands refuse to act.
    bool running() const { return m_running; }
    qint32 SequenceCountdown = 0;

private:
    // Carries out the selected item, skipping those without a waiting time;
    // false when no item has one.
    bool carryOutSelected();
    void wake();
    void schedule();

    SequenceHost &m_host;
    SequenceClock &m_clock;
    bool m_running = false;
    bool m_busy = false;  // an item is being carried out
    qint64 m_nextDue = 0; // when the next tick falls due
    QSet<QString> m_reported;
};
