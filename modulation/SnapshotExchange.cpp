/*
 * Implements the three-slot handoff. beginWrite and publish run on the writer, and acquire and
 * release run on the reader; the two sides share only publishedSlot and readerSlot.
 */
#include "modulation/SnapshotExchange.h"

namespace torvane
{
LineSnapshot& SnapshotExchange::beginWrite() noexcept
{
    // Only this writer stores publishedSlot, so its own last store is the current value.
    const int published = publishedSlot.load (std::memory_order_relaxed);
    const int announced = readerSlot.load (std::memory_order_seq_cst);

    writeSlot = 0;
    // Takes the lowest index used by neither side. For example, with published 0 and no
    // announcement (-1), the writer takes 1; with published 0 and announced 1, it takes 2.
    while (writeSlot == published || writeSlot == announced)
        ++writeSlot;
    return slots[static_cast<std::size_t> (writeSlot)];
}

void SnapshotExchange::publish() noexcept { publishedSlot.store (writeSlot, std::memory_order_seq_cst); }

const LineSnapshot& SnapshotExchange::acquire() const noexcept
{
    // A nested acquire only counts up, so the outer acquire's slot stays announced until release
    // brings the count back to zero.
    if (holdCount++ > 0)
        return slots[static_cast<std::size_t> (heldSlot)];

    int slot = publishedSlot.load (std::memory_order_seq_cst);
    for (;;)
    {
        readerSlot.store (slot, std::memory_order_seq_cst);
        const int recheck = publishedSlot.load (std::memory_order_seq_cst);
        if (recheck == slot)
            break;
        slot = recheck;
    }

    heldSlot = slot;
    return slots[static_cast<std::size_t> (slot)];
}

void SnapshotExchange::release() const noexcept
{
    if (--holdCount == 0)
    {
        heldSlot = noSlot;
        readerSlot.store (noSlot, std::memory_order_seq_cst);
    }
}
} // namespace torvane
