#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Without a window system Qt ends the program with an abort and a hint to
// reinstall it; the operator gets one plain line and status 1 instead.

// The line to print when no display can possibly be reached (the default
// platform with neither DISPLAY nor WAYLAND_DISPLAY set); empty otherwise.
QString NoDisplayText(const QStringList &arguments, const QProcessEnvironment &environment);

// Held while the application object is made: a platform that cannot be
// started ends the program with one line and status 1, and Qt's messages
// on the way are kept back until it is known that the start went well.
class DisplayOpening
{
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;
};
