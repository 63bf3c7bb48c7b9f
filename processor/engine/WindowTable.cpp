/*
 * Builds lookup tables for the grain windows. windowShape evaluates a shape at a phase in 0..1,
 * build samples it at 256 evenly spaced points, and makeWindowTables fills one table per shape
 * index.
 */
#include "processor/engine/WindowTable.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace torvane
{
float windowShape (int shape, float x) noexcept
{
    switch (shape)
    {
        case 0:
            return 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * x));
        case 1:
            return x < 0.5f ? 2.0f * x : 2.0f * (1.0f - x);
        case 2:
            return x < 0.95f ? x / 0.95f : (1.0f - x) / 0.05f;
        case 3:
            return x < 0.05f ? x / 0.05f : (1.0f - x) / 0.95f;
        case 4:
            return x < 0.05f ? x / 0.05f : (x > 0.95f ? (1.0f - x) / 0.05f : 1.0f);
        default:
            return 0.0f;
    }
}

void WindowTable::build (int shape) noexcept
{
    for (int i = 0; i < numPoints; ++i)
        points[static_cast<size_t> (i)] = windowShape (shape, static_cast<float> (i) / scaler);
    // Point i sits at phase i / 255, so point 255 is phase 1; the guard copy lets a read at phase
    // 1 fetch index 256.
    points[numPoints] = points[numPoints - 1];
}

WindowTables makeWindowTables() noexcept
{
    WindowTables tables;
    for (int shape = 0; shape < numWindowShapes; ++shape)
        tables[static_cast<size_t> (shape)].build (shape);
    return tables;
}
} // namespace torvane
