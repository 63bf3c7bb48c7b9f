#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace torvane
{
// Hands a whole new history ring from the message thread to the audio thread without a lock and
// without allocating on the audio side: the audio thread swaps the offered ring with its own (a
// pointer swap), and the old ring goes back to the message thread, which frees it.
//
// One slot, owned by whichever side the state says: empty and taken (message thread), offered
// (the audio thread may take it), taking (the audio thread is swapping).
class HistoryHandOver
{
public:
    // Message thread. Replaces an offer that was not taken yet.
    void offer (std::vector<float>&& ring, int writePosition)
    {
        reclaim();
        slot = std::move (ring);
        slotWritePosition = writePosition;
        state.store (offered, std::memory_order_release);
    }

    // Message thread: frees a ring the audio thread gave back, or withdraws an offer it has not
    // taken (waiting, at most for one swap, if it is taking it right now).
    void reclaim()
    {
        for (;;)
        {
            int expected = offered;
            if (state.compare_exchange_strong (expected, empty, std::memory_order_acq_rel) || expected == empty)
                break;
            if (expected == taken)
            {
                state.store (empty, std::memory_order_relaxed);
                break;
            }
            std::this_thread::yield(); // taking: a swap of three pointers
        }
        std::vector<float>().swap (slot);
    }

    // True unless an offer waits or is being taken; once true, the audio thread is done with the
    // slot and any ring it swapped in is visible to this thread.
    bool isSettled() const noexcept
    {
        const int now = state.load (std::memory_order_acquire);
        return now == empty || now == taken;
    }

    // Audio thread: swaps an offered ring of the same size into `ring` and hands its write
    // position to `adopt`, which sets the reader up for the new ring before the slot is marked
    // taken (from then on the message thread may read the ring and its position); true if it did.
    template <typename Adopt> bool take (std::vector<float>& ring, Adopt&& adopt) noexcept
    {
        int expected = offered;
        if (! state.compare_exchange_strong (expected, taking, std::memory_order_acquire))
            return false;
        const bool fits = slot.size() == ring.size();
        if (fits)
        {
            ring.swap (slot);
            adopt (slotWritePosition);
        }
        state.store (fits ? taken : offered, std::memory_order_release);
        return fits;
    }

private:
    enum : int
    {
        empty,
        offered,
        taking,
        taken
    };
    std::atomic<int> state {empty};
    std::vector<float> slot;
    int slotWritePosition = 0;
};
} // namespace torvane
