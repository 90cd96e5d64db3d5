#pragma once

#include <QObject>

class Link;
class SequenceRunner;
class WallCommands;

// What the program does while the splitters' line is away and when it is
// back: a show holds where it is, since nothing it sends would arrive;
// back, the splitters get one full refresh (they may have lost power with
// the adapter), and then the held item goes on at once. A line back for
// the cubes sends the splitters nothing.
class LineRecovery : public QObject
{
    Q_OBJECT
public:
    LineRecovery(Link &link, WallCommands &commands, SequenceRunner &runner);

private:
    void restored();

    Link &m_link;
    WallCommands &m_commands;
    SequenceRunner &m_runner;
};
