#pragma once

#include <QString>

class EffectFiles;
class Link;
class MainWindow;
class MessageBoxes;
class Preferences;
class Sequence;
class SequenceRunner;

// Reads the settings file into the preferences at the end of the main
// window's creation, which also starts the default effect or sequence, and
// writes them back at close.
class SetupKeeper
{
public:
    SetupKeeper(Preferences &preferences, MainWindow &window, Sequence &sequence,
                SequenceRunner &runner, Link &link, MessageBoxes &boxes);

    void setEffectFiles(EffectFiles *files) { m_effects = files; }

    void readAtStart();

    // Where a failure to write the settings is told: in a box that waits for
    // the operator, or on stderr when nobody may be there to answer one.
    enum class FailureReport { InBox, OnStandardError };
    // False when the file could not be written ("Error writing setup file").
    bool writeAtClose(FailureReport report = FailureReport::InBox);

private:
    void startDefault(const QString &path);
    // Brings the "SetUp" page to the front unless a port is open.
    void showSetUpWithoutPort();

    Preferences &m_preferences;
    MainWindow &m_window;
    Sequence &m_sequence;
    SequenceRunner &m_runner;
    Link &m_link;
    MessageBoxes &m_boxes;
    EffectFiles *m_effects = nullptr;
};
