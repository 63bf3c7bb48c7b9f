#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace torvane
{
// The largest magnitude among the last `window` values pushed, kept as they arrive: a queue of
// the values that can still become the maximum (each larger than every later one), so a push
// costs a few comparisons on average however long the window is. Storage is sized by prepare;
// push, reset and peak never allocate.
class RunningPeak
{
public:
    void prepare (int windowLength)
    {
        window = std::max (0, windowLength);
        entries.assign (static_cast<size_t> (window + 1), {});
        reset();
    }

    void reset() noexcept
    {
        head = size = 0;
        time = 0;
    }

    void push (float magnitude) noexcept
    {
        if (window <= 0)
            return;
        // Values no larger than the newcomer can never be the maximum again.
        while (size > 0 && entries[slot (size - 1)].magnitude <= magnitude)
            --size;
        entries[slot (size)] = {magnitude, time};
        ++size;
        ++time;
        if (entries[static_cast<size_t> (head)].time <= time - 1 - window)
        {
            head = head + 1 == capacity() ? 0 : head + 1;
            --size;
        }
    }

    float peak() const noexcept { return size > 0 ? entries[static_cast<size_t> (head)].magnitude : 0.0f; }

private:
    struct Entry
    {
        float magnitude = 0.0f;
        std::int64_t time = 0;
    };

    int capacity() const noexcept { return window + 1; }
    size_t slot (int index) const noexcept
    {
        const int i = head + index;
        return static_cast<size_t> (i < capacity() ? i : i - capacity());
    }

    std::vector<Entry> entries;
    int window = 0;
    int head = 0, size = 0;
    std::int64_t time = 0;
};
} // namespace torvane
