#pragma once

#include "modulation/LineSnapshot.h"
#include "modulation/RandomSource.h"

#include <array>
#include <cstddef>

namespace torvane
{
// The position line read as a probability density over the timeline. Each point weighs the
// stretch between its neighbours by its modulated value; a draw picks a point by weight and
// then a place on its tent towards one neighbour, nearer places being likelier. The weights are
// the engine's own copy, recomputed at every draw from the line as it then stands.
class PositionDistribution
{
public:
    struct Modulation
    {
        float offsetParameter = 0.5f; // the position offset dial, 0..1
        float lfo1 = 0.0f, lfo2 = 0.0f;
    };

    // Draws a timeline position in 0..1 into `position`; false when no point takes the draw
    // (every weight 0) or the place falls before the timeline's start.
    bool draw (const LineSnapshot& line, const Modulation& modulation, RandomSource& random, float& position) noexcept;

    float getTotalArea() const noexcept { return totalArea; }
    float getWidth (int point) const noexcept { return widths[static_cast<std::size_t> (point)]; }
    float getArea (int point) const noexcept { return areas[static_cast<std::size_t> (point)]; }

private:
    void weigh (const LineSnapshot& line, const Modulation& modulation) noexcept;

    std::array<float, LineSnapshot::maxPoints> widths {}, areas {};
    float totalArea = 0.0f;
};
} // namespace torvane
