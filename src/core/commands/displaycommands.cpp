/*
 * Passes cube commands and keypad keys on, leaving out empty commands. sendCubeCommand(),
 * sendCubeCommands() and sendKey() write to the link directly, while sendToCubes() goes through
 * the line owner.
 */
#include "core/commands/displaycommands.h"

#include "core/display/cubeprotocol.h"
#include "core/line/lineowner.h"
#include "core/line/link.h"

DisplayCommands::DisplayCommands(Link &link, LineOwner &owner) : m_link(link), m_owner(owner) {}

void DisplayCommands::sendCubeCommand(const QString &address, const QByteArray &body)
{
    // Tested before framing, so that an empty body does not go out as a frame holding just an
    // address.
    if (!body.isEmpty())
        m_link.sendText(Cube::Frame(address, body));
}

void DisplayCommands::sendCubeCommands(const QByteArrayList &commands)
{
    for (const QByteArray &command : commands) {
        if (!command.isEmpty())
            m_link.sendText(command);
    }
}

void DisplayCommands::sendToCubes(const QByteArrayList &commands)
{
    QByteArrayList nonEmpty;
    for (const QByteArray &command : commands) {
        if (!command.isEmpty())
            nonEmpty << command;
    }
    // Handed over as one list, in the order given, rather than command by command.
    m_owner.sendToCubes(nonEmpty);
}

void DisplayCommands::sendKey(KeypadCodes::Key key)
{
    m_link.sendText(KeypadCodes::Bytes(key), Link::Content::KeypadCode);
}
