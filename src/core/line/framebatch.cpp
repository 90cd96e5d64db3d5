#include "core/line/framebatch.h"

FrameBatch FrameBatch::fullRefresh(QSet<int> addresses)
{
    FrameBatch batch;
    batch.m_supersedes = true;
    batch.m_addresses = std::move(addresses);
    return batch;
}

void FrameBatch::add(QByteArray bytes, int address, Sets sets, quint8 index)
{
    m_frames.push_back(Frame{std::move(bytes), address, sets, index});
}

QByteArray FrameBatch::bytes() const
{
    qsizetype size = 0;
    for (const Frame &frame : m_frames)
        size += frame.bytes.size();
    QByteArray all;
    all.reserve(size);
    for (const Frame &frame : m_frames)
        all += frame.bytes;
    return all;
}
