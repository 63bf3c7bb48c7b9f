#include "editor/PeakHistory.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
void PeakHistory::addNewest (float upper, float lower) noexcept
{
    // Step the ring back one slot: the oldest pair, once the ring is full, is overwritten.
    newest = (newest + capacity - 1) % capacity;
    upperPeaks[static_cast<std::size_t> (newest)] = sanitise (upper);
    lowerPeaks[static_cast<std::size_t> (newest)] = sanitise (lower);
    count = std::min (count + 1, capacity);
}

float PeakHistory::sanitise (float peak) noexcept { return std::isfinite (peak) ? std::clamp (peak, 0.0f, highestPeak) : 0.0f; }
} // namespace torvane
