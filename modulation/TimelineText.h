#pragma once

#include <juce_core/juce_core.h>

namespace torvane
{
// A timeline position (0 = newest input, 1 = the oldest end of the history) as the line
// editor's labels show it: "2.50s, " in seconds, or "2 : 3.000, " in bars and beats counted
// from 1, as hosts count them, when the host's tempo gives a usable grid.
namespace timelineText
{
    // Bars and beats need at least one beat per bar and a finite, positive number of beats
    // over the timeline; anything else (no host tempo, a broken time signature) shows seconds.
    bool beatsAreUsable (int beatsPerBar, float timelineBeats) noexcept;

    juce::String seconds (float x);
    juce::String barsAndBeats (float x, int beatsPerBar, float timelineBeats);

    // Bars and beats when asked for and usable, otherwise seconds.
    juce::String format (float x, bool showBeats, int beatsPerBar, float timelineBeats);
} // namespace timelineText
} // namespace torvane
