/*
 * Passes each write the watcher is told of on to whoever is connected to the link, as the link's
 * own signal of the same name.
 */
#include "core/line/writesignals.h"

#include "core/line/link.h"

void WriteSignals::writeQueued(const LineWrite &write)
{
    emit m_link.writeQueued(write);
}

void WriteSignals::writeSent(const LineWrite &write)
{
    emit m_link.writeSent(write);
}

void WriteSignals::writeDropped(const LineWrite &write, LineWrite::Drop why)
{
    emit m_link.writeDropped(write, why);
}
