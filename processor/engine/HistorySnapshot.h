#pragma once

#include <vector>

namespace torvane
{
// The whole history at one sample rate, unrolled: interleaved stereo frames, the oldest first and
// the newest last (the ring read from its write position on). What a saved project or a loaded
// audio file puts into the history.
struct HistorySnapshot
{
    int sampleRate = 0;
    std::vector<float> frames; // 2 × numFrames() values: left, right, left, right, ...
    int writePosition = 0;     // where in the ring the oldest frame lay (grains read relative to it)

    int numFrames() const noexcept { return static_cast<int> (frames.size() / 2); }
};
} // namespace torvane
