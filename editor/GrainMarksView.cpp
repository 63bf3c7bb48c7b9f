/*
 * Draws the engine's published grains as discs with tails, re-reading them on every paint. Once
 * the engine's block number stops changing for staleGrainsMs, they are hidden. getDrawnGrain
 * recomputes each mark's centre and size from the marks the last paint read, so it reports what is
 * on screen.
 */
#include "editor/GrainMarksView.h"

#include <cmath>

namespace torvane
{
GrainMarksView::GrainMarksView (EngineView& engineView, std::function<juce::Point<float> (float)> place)
    : engine (engineView), placeOnLine (std::move (place))
{
    setInterceptsMouseClicks (false, false);
}

float GrainMarksView::grainDiameter (float gain) noexcept
{
    // The inverse of the gain line's law: 0 dB is 1, -40 dB and below 0.
    const float level = gain > 0.0f ? juce::jlimit (0.0f, 1.0f, 1.0f + 0.5f * std::log10 (gain)) : 0.0f;
    return grainMinDiameter + (grainMaxDiameter - grainMinDiameter) * level;
}

juce::Colour GrainMarksView::grainColour (float pan) noexcept
{
    // Pan 0 gives side 1 (full orange), pan 0.5 gives 0 (white), pan 1 gives -1 (full cyan), and
    // pan 0.75 gives -0.5 (halfway to cyan).
    const float side = juce::jlimit (-1.0f, 1.0f, 2.0f * pan - 1.0f); // 1 left, -1 right
    return grainCentreColour.interpolatedWith (side >= 0.0f ? grainLeftColour : grainRightColour, std::abs (side));
}

GrainMarksView::DrawnGrain GrainMarksView::getDrawnGrain (int index) const noexcept
{
    // An out-of-range index is clamped to the first or last slot instead of reading past the
    // array.
    const auto& mark = grainMarks[static_cast<size_t> (juce::jlimit (0, GrainDisplay::capacity - 1, index))];
    return {placeOnLine (mark.position), grainDiameter (mark.gain), mark.reversed};
}

void GrainMarksView::visibilityChanged()
{
    if (! isVisible())
        numGrainMarks = 0;
}

void GrainMarksView::paint (juce::Graphics& g)
{
    std::uint32_t block = 0;
    numGrainMarks = engine.readGrains (grainMarks, &block);
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (block != lastGrainBlock)
    {
        lastGrainBlock = block;
        lastNewGrainsMs = now;
    }
    else if (now - lastNewGrainsMs > staleGrainsMs)
    {
        numGrainMarks = 0;
    }

    for (int i = 0; i < numGrainMarks; ++i)
    {
        const auto grain = getDrawnGrain (i);
        const auto colour = grainColour (grainMarks[static_cast<size_t> (i)].pan);

        // The tail runs level from the centre: a rectangle, far cheaper to fill than a stroke.
        const float tail = grainTailPerDiameter * grain.diameter;
        const float tailHeight = 0.5f * grain.diameter;
        g.setColour (colour.withMultipliedAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (grain.reversed ? grain.centre.x - tail : grain.centre.x,
                                            grain.centre.y - 0.5f * tailHeight, tail, tailHeight));

        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (grain.diameter, grain.diameter).withCentre (grain.centre));
    }
}
} // namespace torvane
