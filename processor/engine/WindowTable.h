#pragma once

#include "modulation/ParameterLaws.h"

#include <array>

namespace torvane
{
// The grain window shapes, by the grainWindow value (their names are in ParameterLaws.h).
using laws::numWindowShapes;

float windowShape (int shape, float x) noexcept;

// How strongly a grain with this window feeds back: the square window sustains full level over
// almost its whole length, twice the energy of the tapered shapes, so it feeds back half as much.
inline constexpr int squareWindow = 4;
constexpr float windowFeedbackScale (int shape) noexcept { return shape == squareWindow ? 2.0f : 4.0f; }

// A 256-point table of one window shape over 0..1, read with linear interpolation between
// points and its input clamped to the range: the same points and arithmetic as the
// framework's LookupTableTransform, but with the table in reach of the grain kernel.
class WindowTable
{
public:
    static constexpr int numPoints = 256;

    void build (int shape) noexcept;

    float operator() (float x) const noexcept
    {
        const float clamped = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
        return readUnclamped (clamped);
    }

    // The points and the phase-to-index scale, for readers that gather several phases at once.
    const float* data() const noexcept { return points.data(); }
    static constexpr float scale() noexcept { return scaler; }

    // For phases known to lie in 0..1.
    float readUnclamped (float x) const noexcept
    {
        const float index = x * scaler;
        const auto i = static_cast<unsigned> (index);
        const float f = index - static_cast<float> (i);
        const float x0 = points[i];
        return x0 + f * (points[i + 1] - x0);
    }

private:
    static constexpr float scaler = static_cast<float> (numPoints - 1);
    std::array<float, numPoints + 1> points {}; // one guard point repeats the last
};

using WindowTables = std::array<WindowTable, numWindowShapes>;
WindowTables makeWindowTables() noexcept;
} // namespace torvane
