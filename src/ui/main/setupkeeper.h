#pragma once

class MessageBoxes;
class Preferences;

// Writes the preferences back to the settings file when the main window
// closes; they were read at start by the start-up.
class SetupKeeper
{
public:
    SetupKeeper(Preferences &preferences, MessageBoxes &boxes);

    // Where a failure to write the settings is told: in a box that waits for
    // the operator, or on stderr when nobody may be there to answer one.
    enum class FailureReport { InBox, OnStandardError };
    // False when the file could not be written ("Error writing setup file").
    bool writeAtClose(FailureReport report = FailureReport::InBox);

private:
    Preferences &m_preferences;
    MessageBoxes &m_boxes;
};
