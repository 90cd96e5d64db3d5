#pragma once

#include "core/display/keypadcodes.h"

#include <QByteArrayList>
#include <QString>

class LineOwner;
class Link;

// The one way display commands reach the line: cube commands and keypad
// keys, whoever asks for them (the cube window, the keypad, the remote
// controls). The program has one, made with the link and the line owner.
//
// It stands above the line, beside the splitters' commands: the line
// describes cube commands with the words of core/display, which may
// therefore not use the line itself.
class DisplayCommands
{
public:
    // The line owner lends the line to cube commands from outside the cube
    // window.
    DisplayCommands(Link &link, LineOwner &owner);

    // On the line as it stands, whatever "Enable Serial Port" says: the
    // cube window took the line for the cubes when it became active, and
    // the first choices go out at start on the splitters' line. An empty
    // address leaves the field out (the address-assignment commands).
    void sendCubeCommand(const QString &address, const QByteArray &body);
    // Whole commands, each in one write; empty ones (a list without a
    // choice) send nothing.
    void sendCubeCommands(const QByteArrayList &commands);

    // Whole commands from a client beside the cube window: the cubes get
    // the line for them as the display button lends it, unless they hold
    // it, and the splitters get it back afterwards.
    void sendToCubes(const QByteArrayList &commands);

    // One press of a keypad key, in one write, at the rate the line has.
    void sendKey(KeypadCodes::Key key);

private:
    Link &m_link;
    LineOwner &m_owner;
};
