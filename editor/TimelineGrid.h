#pragma once

namespace torvane
{
// The ticks along the timeline: one every 0.2 s with a group (a long tick) every second, or,
// with a usable host grid, one per beat with a group every bar. Tick i lies at timeline
// position i / ticks, for i from 0 to the whole part of ticks (a fractional count ends short
// of the right end). The timeline markers draw these ticks, and a point dragged with Alt snaps
// to them.
struct TimelineGrid
{
    int ticksPerGroup = 1;
    float ticks = 1.0f; // over the whole timeline; positive and finite

    // The seconds grid, or the beats grid when asked for and the host's tempo makes one.
    static TimelineGrid choose (bool showBeats, int beatsPerBar, float timelineBeats) noexcept;

    int lastTick() const noexcept { return static_cast<int> (ticks); }
    float position (int tick) const noexcept { return static_cast<float> (tick) / ticks; }

    // x moved to the nearest tick when ticks lie at least minimumGap pixels apart over a
    // timeline width pixels wide; else to the nearest group start when groups do; else left
    // as it is, since a grid that fine cannot be seen or aimed at.
    float snap (float x, float width, float minimumGap) const noexcept;

    // The nearest of the ticks 0, stride, 2 x stride ... up to the last tick.
    float nearest (float x, int stride) const noexcept;
};
} // namespace torvane
