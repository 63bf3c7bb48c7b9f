#pragma once

#include <array>
#include <cstddef>

namespace torvane
{
// One breakpoint of a line: where it lies on the timeline, its base value, the amounts by which
// the offset parameter, a random spread and the two LFOs move the value there, and whether its
// x is locked (a locked point keeps its x and cannot be deleted). The model works in doubles, as
// the tree stores the numbers; the audio thread reads them back as floats.
template <typename Number> struct BasicLinePoint
{
    Number x = 0, y = 0, offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
    bool lockX = false;
};

using PointRecord = BasicLinePoint<double>;
using LinePoint = BasicLinePoint<float>;

// An immutable copy of a line's points in child order, of fixed size so that the audio thread
// never allocates. A line holds at most maxPoints points.
struct LineSnapshot
{
    static constexpr int maxPoints = 128;
    std::array<LinePoint, maxPoints> points {};
    int numPoints = 0;
};
} // namespace torvane
