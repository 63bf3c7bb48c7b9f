#pragma once

#include <array>
#include <cstddef>

namespace torvane
{
// One breakpoint as the audio thread sees it: the point's properties read back as floats.
struct LinePoint
{
    float x = 0, y = 0, offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
    bool lockX = false;
};

// An immutable copy of a line's points in child order, of fixed size so that the audio thread
// never allocates. A line holds at most maxPoints points.
struct LineSnapshot
{
    static constexpr int maxPoints = 128;
    std::array<LinePoint, maxPoints> points {};
    int numPoints = 0;
};
} // namespace torvane
