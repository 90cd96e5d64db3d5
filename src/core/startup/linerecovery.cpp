/*
 * Ties the link's two port signals to the sequence runner: a loss holds it and a return releases
 * it. For a splitters' port the wall refresh is asked for before the release, so the held item
 * goes on after it.
 */
#include "core/startup/linerecovery.h"

#include "core/commands/wallcommands.h"
#include "core/line/link.h"
#include "core/sequence/sequencerunner.h"

LineRecovery::LineRecovery(Link &link, WallCommands &commands, SequenceRunner &runner)
    : m_link(link), m_commands(commands), m_runner(runner)
{
    connect(&link, &Link::portLost, this, [this] { m_runner.hold(); });
    connect(&link, &Link::portRestored, this, &LineRecovery::restored);
}

void LineRecovery::restored()
{
    if (m_link.use() == Link::Use::Splitters) {
        // The program's own: no person acted, so the schedule goes on.
        const WallCommands::Unattended unattended(m_commands);
        m_commands.refresh();
    }
    m_runner.release();
}
