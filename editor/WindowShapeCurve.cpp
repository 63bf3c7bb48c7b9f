/*
 * Gives each grain window's value at a point of the window and turns those values into a polyline
 * for the window-shape view, sampling once per pixel column.
 */
#include "editor/WindowShapeCurve.h"

#include <cmath>

namespace torvane
{
float windowShapeValue (int window, float f) noexcept
{
    // Ramps reach their peak at 98 % and fall (or rise) in the remaining 2 %.
    constexpr float rampEnd = 0.98f, edge = 0.02f;
    switch (window)
    {
        case 0:
            // Raised cosine: 0 at f = 0 and f = 1, and 1 at f = 0.5.
            return 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * f));
        case 1:
            return f < 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
        case 2:
            // At f = 0.49 this gives 0.5. From f = 0.98 it falls steeply to 0 at f = 1.
            return f < rampEnd ? f / rampEnd : (1.0f - f) / edge;
        case 3:
            return f < edge ? f / edge : (1.0f - f) / rampEnd;
        case 4:
            return f < edge ? f / edge : (f > rampEnd ? (1.0f - f) / edge : 1.0f);
        default:
            return 0.0f;
    }
}

juce::Path windowShapeCurve (int window, int width, int height)
{
    constexpr float inset = 6.0f;
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    juce::Path curve;
    curve.startNewSubPath (inset, h - inset);
    // Columns 0 to width - 1 give f from 0 up to just below 1, and the final lineTo ends the curve
    // at value 0. A width of 0 or less leaves only the two end points.
    for (int i = 0; i < width; ++i)
    {
        const auto f = static_cast<float> (i) / w;
        const auto v = windowShapeValue (window, f);
        curve.lineTo (f * (w - 2.0f * inset) + inset, (1.0f - v) * (h - 2.0f * inset) + inset);
    }
    curve.lineTo (w - inset, h - inset);
    return curve;
}
} // namespace torvane
