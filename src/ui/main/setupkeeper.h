#pragma once

#include <QString>

class EditWallPage;
class EffectFiles;
class Link;
class MessageBoxes;
class Preferences;
class QTabWidget;
class SequencePage;
class SetUpPage;

// Reads the settings file into the preferences at the end of the main
// window's creation, which also starts the default effect or sequence, and
// writes them back at close.
class SetupKeeper
{
public:
    SetupKeeper(Preferences &preferences, QTabWidget &notebook, EditWallPage &editWall,
                SequencePage &sequence, SetUpPage &setUp, Link &link, MessageBoxes &boxes);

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
    QTabWidget &m_notebook;
    EditWallPage &m_editWall;
    SequencePage &m_sequence;
    SetUpPage &m_setUp;
    Link &m_link;
    MessageBoxes &m_boxes;
    EffectFiles *m_effects = nullptr;
};
