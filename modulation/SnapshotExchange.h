#pragma once

#include "modulation/LineSnapshot.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace torvane
{
// Hands a line's snapshots from the thread that edits the line (one writer, the message
// thread) to one audio-thread reader, with no lock and no allocation on either side.
//
// Three preallocated slots. The writer fills a slot that is neither the published one nor the
// one the reader has announced, then publishes it by storing its index. The reader announces
// the slot it is about to read, then checks that the slot is still the published one, and
// otherwise announces the newer one. Why that is safe (all accesses sequentially consistent):
// a writer that picks its slot after the announcement sees it and keeps off; a writer that
// picked before it could only pick a slot other than the one then published, and the reader's
// check then either sees that older index (another slot) or the new one, which is complete.
// At most two slots are in use (published and announced), so the writer always finds a third.
// The reader never waits for the writer; it retries only while a publish lands between its
// two steps.
class SnapshotExchange
{
public:
    SnapshotExchange() = default;
    SnapshotExchange (const SnapshotExchange&) = delete;
    SnapshotExchange& operator= (const SnapshotExchange&) = delete;

    // Writer side: fill the slot that beginWrite returns, then publish it.
    LineSnapshot& beginWrite() noexcept;
    void publish() noexcept;

    // Reader side, for the one audio-thread reader. The snapshot stays unchanged until the
    // matching release; nested acquisitions share the slot already held.
    const LineSnapshot& acquire() const noexcept;
    void release() const noexcept;

private:
    static constexpr int noSlot = -1;

    std::array<LineSnapshot, 3> slots {};
    std::atomic<int> publishedSlot {0};
    mutable std::atomic<int> readerSlot {noSlot};
    int writeSlot = 0;

    // The reader's own bookkeeping, touched only by the reading thread.
    mutable int heldSlot = noSlot;
    mutable int holdCount = 0;
};
} // namespace torvane
