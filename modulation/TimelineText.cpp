#include "modulation/TimelineText.h"

#include "modulation/ParameterLaws.h"

#include <cmath>

namespace torvane::timelineText
{
bool beatsAreUsable (int beatsPerBar, float timelineBeats) noexcept
{
    return beatsPerBar >= 1 && std::isfinite (timelineBeats) && timelineBeats > 0.0f;
}

juce::String seconds (float x) { return juce::String (x * laws::historySeconds, 2) + "s, "; }

juce::String barsAndBeats (float x, int beatsPerBar, float timelineBeats)
{
    const float beats = x * timelineBeats;
    const float perBar = static_cast<float> (beatsPerBar);
    // Far beyond any real timeline a bar number no longer fits an int: clamp before converting.
    const float bars = juce::jlimit (-1.0e9f, 1.0e9f, std::trunc (beats / perBar));
    // Counted from 1, as hosts count them: the newest input is "1 : 1.000".
    return juce::String (static_cast<int> (bars) + 1) + " : " + juce::String (std::fmod (beats, perBar) + 1.0f, 3) + ", ";
}

juce::String format (float x, bool showBeats, int beatsPerBar, float timelineBeats)
{
    if (showBeats && beatsAreUsable (beatsPerBar, timelineBeats))
        return barsAndBeats (x, beatsPerBar, timelineBeats);
    return seconds (x);
}
} // namespace torvane::timelineText
