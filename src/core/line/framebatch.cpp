/*
 * Packs a batch's frames into one byte block, with a record for each.
 */
#include "core/line/framebatch.h"

FrameBatch FrameBatch::fullRefresh(QSet<int> addresses)
{
    FrameBatch batch;
    batch.m_supersedes = true;
    batch.m_addresses = std::move(addresses);
    return batch;
}

void FrameBatch::add(QByteArrayView bytes, int address, Sets sets, quint8 index)
{
    // The offset is the block's size before the append, so the record comes first.
    m_frames.push_back(Frame{quint32(m_bytes.size()), quint16(bytes.size()), sets, index, address});
    m_bytes.append(bytes);
}

void FrameBatch::reserve(qsizetype frames, qsizetype bytes)
{
    m_frames.reserve(std::size_t(frames));
    m_bytes.reserve(bytes);
}

