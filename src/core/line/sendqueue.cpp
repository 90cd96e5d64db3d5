/*
 * Keeps waiting writes and reopenings in one deque, with running totals of bytes and reopenings so
 * that asking for either needs no walk. Whatever adds or removes items must adjust those totals in
 * the same call.
 */
#include "core/line/sendqueue.h"

#include <algorithm>

void SendQueue::push(Item item)
{
    if (item.kind == Item::Kind::Reopen) {
        ++m_reopenings;
        // Taken before the push, so this is the item's own position: with 5 taken and 3 waiting it
        // is 8. Once 7 are taken it is found at index 1.
        m_lastReopeningAt = m_taken + m_items.size();
    } else {
        m_bytes += item.bytes.size();
    }
    m_items.push_back(std::move(item));
}

qint64 SendQueue::supersede(const QSet<int> &addresses, std::vector<Item> *dropped)
{
    // The writes after the last barrier; only refresh writes are there.
    auto barrier = m_items.end();
    while (barrier != m_items.begin()) {
        const Item &item = *std::prev(barrier);
        if (item.kind == Item::Kind::Reopen || (item.refresh == NoRefresh && !item.loneSelect))
            break;
        --barrier;
    }
    const auto setAgain = [&](const Item &item) {
        return item.address == AllDevices || addresses.contains(item.address);
    };
    if (dropped) {
        for (auto it = barrier; it != m_items.end(); ++it) {
            if (setAgain(*it))
                dropped->push_back(*it);
        }
    }
    qint64 bytes = 0;
    const auto kept = std::remove_if(barrier, m_items.end(), [&](const Item &item) {
        const bool drop = setAgain(item);
        if (drop)
            bytes += item.bytes.size();
        return drop;
    });
    m_items.erase(kept, m_items.end());
    // m_taken stays as it is: what was dropped lay behind the last reopening, whose index does not
    // shift.
    m_bytes -= bytes;
    return bytes;
}

SendQueue::Item SendQueue::takeFront()
{
    // The queue must not be empty here.
    Item item = std::move(m_items.front());
    m_items.pop_front();
    ++m_taken;
    if (item.kind == Item::Kind::Reopen)
        --m_reopenings;
    else
        m_bytes -= item.bytes.size();
    return item;
}

qint64 SendQueue::clear(std::vector<Item> *dropped)
{
    if (dropped) {
        for (Item &item : m_items) {
            if (item.kind == Item::Kind::Write)
                dropped->push_back(std::move(item));
        }
    }
    const qint64 bytes = m_bytes;
    // Dropped items count as taken, so positions given to later pushes still match their index.
    m_taken += m_items.size();
    m_items.clear();
    m_bytes = 0;
    m_reopenings = 0;
    return bytes;
}

const SendQueue::Item *SendQueue::lastReopening() const
{
    if (m_reopenings == 0)
        return nullptr;
    return &m_items[size_t(m_lastReopeningAt - m_taken)];
}
