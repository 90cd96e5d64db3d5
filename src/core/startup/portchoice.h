#pragma once

#include <QObject>

class Link;
class Preferences;

// The splitters' port the operator chose: each choice opens it; when that
// open fails, the choice goes back to the port the link still names open
// (CurrentPort), which opens that one again. While the settings are read at
// start, a port they name that cannot be opened stays wanted instead and is
// tried again every second: its adapter may be plugged in later, and a
// boot without it must not lose it.
class PortChoice : public QObject
{
    Q_OBJECT
public:
    PortChoice(Preferences &preferences, Link &link);

    // Opens the port the preferences name, as a choice of the operator.
    void openChosen();
    // Between the two, a failed open keeps its port wanted.
    void beginReadingSettings() { m_readingSettings = true; }
    void endReadingSettings() { m_readingSettings = false; }

private:
    void openFailed(int n);

    Preferences &m_preferences;
    Link &m_link;
    // The port chosen last, until its open succeeded or failed.
    int m_choosing = 0;
    bool m_readingSettings = false;
};
