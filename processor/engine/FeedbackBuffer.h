#pragma once

#include <algorithm>
#include <vector>

namespace torvane
{
// The feedback the grains render during one block, written into the history during the next:
// interleaved stereo frames aligned with the block. It remembers how far anyone has written
// since it was last emptied, so that emptying it also clears the tail a longer block left
// behind when a shorter block consumed only the front (hosts vary their block lengths, and
// oversized blocks arrive in chunks).
class FeedbackBuffer
{
public:
    void prepare (int maximumBlockSize)
    {
        frames.assign (static_cast<size_t> (2 * std::max (0, maximumBlockSize)), 0.0f);
        pending = 0;
    }

    // The first numSamples frames, for a stage that adds to or changes them; they count as
    // holding data until the next clear().
    float* take (int numSamples) noexcept
    {
        pending = std::max (pending, std::min (numSamples, capacity()));
        return frames.data();
    }

    const float* data() const noexcept { return frames.data(); }
    int capacity() const noexcept { return static_cast<int> (frames.size() / 2); }

    // Empties every frame written since the last clear.
    void clear() noexcept
    {
        std::fill (frames.begin(), frames.begin() + 2 * pending, 0.0f);
        pending = 0;
    }

    // Silences one channel of every frame written since the last clear (a mono output feeds
    // back its own channel only).
    void silenceChannel (int channel) noexcept
    {
        for (int i = 0; i < pending; ++i)
            frames[static_cast<size_t> (2 * i + channel)] = 0.0f;
    }

private:
    std::vector<float> frames;
    int pending = 0;
};
} // namespace torvane
