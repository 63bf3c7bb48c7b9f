#include "editor/TimelineMarkers.h"

#include "editor/TimelineGrid.h"
#include "processor/TorvaneAudioProcessor.h"

namespace torvane
{
namespace
{
    int tickX (int tick, float spacing) { return static_cast<int> (static_cast<float> (tick) * spacing); }
    void shortTick (juce::Graphics& g, int x) { g.fillRect (x, 0, 1, 4); }
    void longTick (juce::Graphics& g, int x) { g.fillRect (x, 0, 2, 6); }

    // At most one tick per pixel: tick i at i x spacing, a long one at every group.
    void paintSparse (juce::Graphics& g, float spacing, int lastTick, int group)
    {
        for (int i = 0; i <= lastTick; ++i)
        {
            if (i % group == 0)
                longTick (g, tickX (i, spacing));
            else
                shortTick (g, tickX (i, spacing));
        }
    }

    // More ticks than pixels: neighbouring ticks lie at most a pixel apart, so the short ticks
    // merge into one band and only the bar starts are drawn one by one; where bars too are closer
    // than a pixel, the long ticks merge as well. The picture is the one the tick-by-tick loop
    // would draw, in time bounded by the width however many beats the host reports.
    void paintDense (juce::Graphics& g, float spacing, int lastTick, int group)
    {
        g.fillRect (0, 0, tickX (lastTick, spacing) + 1, 4);

        const int lastBar = lastTick / group;
        if (spacing * static_cast<float> (group) < 1.0f)
        {
            g.fillRect (0, 0, tickX (lastBar * group, spacing) + 2, 6);
            return;
        }
        for (int bar = 0; bar <= lastBar; ++bar) // a pixel or more apart: at most a width of them
            longTick (g, tickX (bar * group, spacing));
    }
} // namespace

TimelineMarkers::TimelineMarkers (TorvaneAudioProcessor& processor) : engine (processor.getEngineView())
{
    setInterceptsMouseClicks (false, false);
}

void TimelineMarkers::paint (juce::Graphics& g)
{
    const auto grid = TimelineGrid::choose (showBeats, engine.beatsPerBar(), engine.timelineBeats());

    g.setColour (juce::Colours::white);
    // Spaced by the count, not its whole part: a fractional count ends short of the right end.
    const float spacing = static_cast<float> (getWidth() - 2) / grid.ticks;
    if (spacing >= 1.0f)
        paintSparse (g, spacing, grid.lastTick(), grid.ticksPerGroup);
    else
        paintDense (g, spacing, grid.lastTick(), grid.ticksPerGroup);
}
} // namespace torvane
