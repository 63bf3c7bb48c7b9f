/*
 * Draws grain positions from the line. weigh recomputes each point's width and its
 * width-times-value area. draw picks a point by a cumulative walk over the areas, then picks a
 * place to one side of that point.
 */
#include "processor/engine/PositionDistribution.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
void PositionDistribution::weigh (const LineSnapshot& line, const Modulation& modulation) noexcept
{
    const int n = line.numPoints;
    totalArea = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto& point = line.points[static_cast<size_t> (i)];
        const float left = line.points[static_cast<size_t> (std::max (i - 1, 0))].x;
        const float right = line.points[static_cast<size_t> (std::min (i + 1, n - 1))].x;
        // The width is the span between the point's neighbours, with an end point standing in for
        // its own missing neighbour, clamped to 0.001..1. Points at 0.2, 0.5 and 0.6 get widths
        // 0.3, 0.4 and 0.1.
        const float width = std::max (std::min (right - left, 1.0f), 0.001f);
        const float value = point.y + (modulation.offsetParameter - 0.5f) * point.offset + point.lfo1 * modulation.lfo1 +
                            point.lfo2 * modulation.lfo2;
        widths[static_cast<size_t> (i)] = width;
        areas[static_cast<size_t> (i)] = width * value;
        totalArea += width * value;
    }
}

bool PositionDistribution::draw (const LineSnapshot& line, const Modulation& modulation, RandomSource& random,
                                 float& position) noexcept
{
    weigh (line, modulation);

    // r falls in 0..totalArea; the first point whose running sum of areas passes it is chosen.
    float r = totalArea * random.nextFloat();
    int chosen = -1;
    for (int i = 0; i < line.numPoints; ++i)
    {
        r -= areas[static_cast<size_t> (i)];
        if (r < 0.0f)
        {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        return false;

    // |u1 + u2 - 1| of two uniform draws has a density that falls linearly from 0 to 1, so places
    // near the point are likelier.
    const float t = std::abs (random.nextFloat() + random.nextFloat() - 1.0f);
    const float s = widths[static_cast<size_t> (chosen)] * random.nextFloat();

    const auto& point = line.points[static_cast<size_t> (chosen)];
    const float leftGap = chosen > 0 ? point.x - line.points[static_cast<size_t> (chosen - 1)].x : 0.0f;
    // An s within the left gap sends the place to the left of the point; otherwise it goes right,
    // towards the next point.
    if (s <= leftGap)
        position = point.x - t * leftGap;
    else
    {
        const float next = chosen + 1 < line.numPoints ? line.points[static_cast<size_t> (chosen + 1)].x : 0.0f;
        position = point.x + t * (next - point.x);
    }
    return position >= 0.0f;
}
} // namespace torvane
