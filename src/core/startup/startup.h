#pragma once

#include <QObject>
#include <QString>

class EffectFiles;
class Link;
class MessageBoxes;
class PortChoice;
class Preferences;
class Sequence;
class SequenceRunner;

// What the program does first, once the main window's first steps are
// done: it reads the settings, whose port line opens the port, and then
// loads and sends the default effect or loads and starts the default
// sequence. The pages it wants in front are asked for by its signals, at
// once, so that a page brought forward never stops the sequence it starts.
class StartUp : public QObject
{
    Q_OBJECT
public:
    StartUp(Preferences &preferences, Link &link, PortChoice &ports, Sequence &sequence,
            SequenceRunner &runner, EffectFiles &effects, MessageBoxes &boxes);

    // What the default file starts, by its extension in any letter case.
    enum class DefaultFile { Nothing, Effect, Sequence };
    static DefaultFile kindOf(const QString &path);

    // Reads the settings file `path`, opens the port and starts the default
    // file. A default sequence started while the wanted port is away
    // waits for it.
    void run(const QString &path);

signals:
    // No port is open: the operator starts on the page that opens one.
    void setUpPageWanted();
    // The default sequence loaded and is about to run.
    void sequencePageWanted();

private:
    void readSettings(const QString &path);
    void startDefault(const QString &path);
    void showSetUpWithoutPort();

    Preferences &m_preferences;
    Link &m_link;
    PortChoice &m_ports;
    Sequence &m_sequence;
    SequenceRunner &m_runner;
    EffectFiles &m_effects;
    MessageBoxes &m_boxes;
};
