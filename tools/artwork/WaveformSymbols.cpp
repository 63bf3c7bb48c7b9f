/*
 * Builds small open paths showing one cycle of each LFO waveform, numbered 0 to 4, inside a given
 * rectangle. Square (2) and random (4) are drawn as horizontal steps through fixed levels by
 * stepsThrough. The others are sampled at 49 points from cycleValue. Any other number samples
 * cycleValue's default of 0 and draws a flat line at mid-height.
 */
#include "tools/artwork/WaveformSymbols.h"

#include <cmath>
#include <vector>

namespace torvane::artwork
{
namespace
{
    // The LFO's output over one cycle, -1..1, for phase p in 0..1.
    float cycleValue (int waveform, float p)
    {
        switch (waveform)
        {
            case 0:
                return std::sin (juce::MathConstants<float>::twoPi * p);
            case 1:
                // The triangle peaks at 1 when p = 0.25 and bottoms at -1 when p = 0.75.
                return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
            case 3:
                // The saw rises from 0 at p = 0 to near 1 just before p = 0.5, where it wraps:
                // fmod(2, 2) - 1 gives -1.
                return std::fmod (2.0f * p + 1.0f, 2.0f) - 1.0f;
            default:
                return 0.0f;
        }
    }

    // Square and random steps are drawn from their corners; the others are sampled.
    juce::Path stepsThrough (const std::vector<float>& levels, juce::Rectangle<float> area)
    {
        const auto yOf = [area] (float v) { return area.getCentreY() - 0.5f * v * area.getHeight(); };
        // The levels share the width equally, so the square's two levels each take half of it.
        const auto stepWidth = area.getWidth() / static_cast<float> (levels.size());
        juce::Path path;
        path.startNewSubPath (area.getX(), yOf (levels.front()));
        for (size_t i = 0; i < levels.size(); ++i)
        {
            const auto right = area.getX() + stepWidth * static_cast<float> (i + 1);
            // Each level runs horizontally to its step's right edge, then the next line jumps
            // vertically to the following level; the last step has no jump.
            path.lineTo (right, yOf (levels[i]));
            if (i + 1 < levels.size())
                path.lineTo (right, yOf (levels[i + 1]));
        }
        return path;
    }
} // namespace

juce::Path waveformSymbol (int waveform, juce::Rectangle<float> area)
{
    if (waveform == 2)
        return stepsThrough ({-1.0f, 1.0f}, area);
    if (waveform == 4)
        return stepsThrough ({0.3f, -0.8f, 1.0f, -0.3f}, area);

    constexpr int samples = 48;
    juce::Path path;
    for (int i = 0; i <= samples; ++i)
    {
        const auto p = static_cast<float> (i) / samples;
        // The saw's fall is vertical: sample just before and at the middle of the cycle.
        const auto v = (waveform == 3 && i == samples / 2) ? 1.0f : cycleValue (waveform, p);
        // A value of 1 maps to the area's top edge and -1 to its bottom.
        const juce::Point<float> at {area.getX() + p * area.getWidth(), area.getCentreY() - 0.5f * v * area.getHeight()};
        if (i == 0)
            path.startNewSubPath (at);
        else
            path.lineTo (at);
        if (waveform == 3 && i == samples / 2)
            path.lineTo (at.x, area.getBottom());
    }
    return path;
}
} // namespace torvane::artwork
