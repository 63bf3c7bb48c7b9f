#pragma once

#include <array>

namespace torvane
{
// The last 100 peak pairs of the input (channel 0 above, channel 1 below), newest at index 0,
// in a fixed ring: adding and clearing never allocate. A peak is a level, 1 for full scale;
// non-finite peaks are kept as 0 and the rest limited to 0..2, so a host that feeds NaN or huge
// values cannot break the outline.
class PeakHistory
{
public:
    static constexpr int capacity = 100;
    static constexpr float highestPeak = 2.0f;

    void addNewest (float upper, float lower) noexcept;
    void clear() noexcept { count = 0; }

    int size() const noexcept { return count; }
    // Index 0 is the newest; index must lie below size().
    float upper (int index) const noexcept { return upperPeaks[slot (index)]; }
    float lower (int index) const noexcept { return lowerPeaks[slot (index)]; }

private:
    static float sanitise (float peak) noexcept;
    std::size_t slot (int index) const noexcept { return static_cast<std::size_t> ((newest + index) % capacity); }

    std::array<float, capacity> upperPeaks {};
    std::array<float, capacity> lowerPeaks {};
    int newest = 0;
    int count = 0;
};
} // namespace torvane
