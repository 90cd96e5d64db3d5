#pragma once

#include <QString>

class MessageBoxes;
class Preferences;

// The preferences in the settings file "setup": read once at start, written
// once at close.
namespace PreferencesFile {

enum class Reading {
    Missing,  // "Setup file not present!" was shown; nothing was applied
    Stopped,  // a line was malformed: its error was shown, the lines before it hold
    Complete, // every line was applied
};

// Applies the lines in their order, each as the operator's choice would be
// made, so that whoever listens acts at once (restoring the port opens it).
// Line 3 is 0 (PAL) or 1 (NTSC); another number stops the reading as a
// malformed line does. Line 4 repeats line 3 and is not looked at. A
// relative directory is taken from the preferences' source directory and
// kept absolute. What is not a regular file (a pipe, a device, a directory)
// counts as missing and is never opened; a line longer than MaxLineBytes
// stops the reading as a malformed one does.
Reading Read(Preferences &preferences, MessageBoxes &boxes, const QString &path);

// The six lines, replacing the file whole or not at all. False when the
// file could not be written, or a name is too long to be read back ("Error
// writing setup file" was shown).
bool Write(const Preferences &preferences, MessageBoxes &boxes, const QString &path);

} // namespace PreferencesFile
