#include "editor/TimelineGrid.h"

#include "modulation/ParameterLaws.h"
#include "modulation/TimelineText.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
namespace
{
    // Seconds: a tick every 0.2 s of the history, a long one every second.
    constexpr int secondsPerGroup = 5;
    constexpr float secondTicks = laws::historySeconds * secondsPerGroup;

    // Beyond this many beats the grid is a solid band anyway; it keeps every conversion in range.
    constexpr float mostBeats = 1.0e9f;
} // namespace

TimelineGrid TimelineGrid::choose (bool showBeats, int beatsPerBar, float timelineBeats) noexcept
{
    // Without a usable host grid (no tempo, a broken time signature) the ticks show seconds.
    if (showBeats && timelineText::beatsAreUsable (beatsPerBar, timelineBeats))
        return {beatsPerBar, std::min (timelineBeats, mostBeats)};
    return {secondsPerGroup, secondTicks};
}

float TimelineGrid::nearest (float x, int stride) const noexcept
{
    const int lastStep = lastTick() / stride;
    const float step = std::round (x * ticks / static_cast<float> (stride));
    const int chosen = ! (step > 0.0f) ? 0 : (step >= static_cast<float> (lastStep) ? lastStep : static_cast<int> (step));
    return position (chosen * stride);
}

float TimelineGrid::snap (float x, float width, float minimumGap) const noexcept
{
    const float tickGap = width / ticks;
    if (tickGap >= minimumGap)
        return nearest (x, 1);
    if (tickGap * static_cast<float> (ticksPerGroup) >= minimumGap)
        return nearest (x, ticksPerGroup);
    return x;
}
} // namespace torvane
